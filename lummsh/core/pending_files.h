// Files being written that have not taken their final name yet, and their removal when a signal ends the
// process.
//
// Every writer writes a whole file under a temporary name beside its target and renames it when it is
// complete; the output group of a tool run stages its outputs under hidden names the same way. A process
// ended by a signal in the middle would leave those files behind. So each such name is noted here before
// its file is created, and forgotten once the file is renamed or removed; a handler of the ending signals
// (lum_EndingSignals) calls lum_CleanUpOnSignal, which unlinks every name noted.
//
// The handler may run on any thread, at any moment: it takes no lock and allocates nothing. The names live
// in blocks of fixed-size slots that are allocated outside the handler and never freed, each slot guarded by
// a sequence number (odd while the slot changes): a slot being noted or forgotten at that moment is passed
// over, since its file does not exist yet, or no more. A name that cannot be noted (too long for a slot, or
// every slot taken) is written all the same; only its removal on a signal is lost.
//
// A commit that renames several files holds the signals (LumSignalHold): they are blocked in its thread, and
// a clean-up asked on another thread meanwhile waits for the hold's end, so that a signal never stops a group
// half renamed.
#pragma once

#include <csignal>
#include <string>
#include <sys/stat.h>

// A name noted as pending while the object lives (or until forget()).
class LumPendingName {
public:
  LumPendingName() = default;
  explicit LumPendingName(const std::string &name);
  ~LumPendingName() { forget(); }
  LumPendingName(LumPendingName &&other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  LumPendingName &operator=(LumPendingName &&other) noexcept;
  LumPendingName(const LumPendingName &) = delete;
  LumPendingName &operator=(const LumPendingName &) = delete;

  // The file no longer lies under the name (renamed or removed): a signal leaves the name alone.
  void forget();
  bool noted() const { return slot_ >= 0; }

private:
  int slot_ = -1;
};

// The signals that end a process by default and that a program can catch without its own fault being the
// cause: SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals. Left out: SIGKILL and SIGSTOP (no handler runs), the
// signals of a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), and
// SIGXFSZ, which lumoq4 ignores so that a write past a file-size limit fails with its reason.
void lum_EndingSignals(sigset_t *set);

// Unlinks every pending name. Async-signal-safe.
void lum_RemovePendingFiles();
// For a handler of the ending signals: removes every pending file and returns true (the handler then
// ends the process), or returns false when a hold is in force: the signal is raised again when the last hold
// ends. Async-signal-safe.
bool lum_CleanUpOnSignal(int signal);
// The number of names noted (for tests).
int lum_PendingFileCount();

// Blocks the ending signals in this thread while it lives, and makes a clean-up on another thread
// wait for its end; a signal that came meanwhile is delivered (or raised again) when the last hold ends.
class LumSignalHold {
public:
  LumSignalHold();
  ~LumSignalHold();
  LumSignalHold(const LumSignalHold &) = delete;
  LumSignalHold &operator=(const LumSignalHold &) = delete;

private:
  sigset_t previous_;
};

// The folder part of a path with its last slash ("d/e/" of "d/e/f"); empty for a name without a folder.
std::string lum_FolderOf(const std::string &path);
// Where the name leads, its links followed (realpath); the name itself when that cannot be told.
std::string lum_ResolvedPath(const std::string &name);
// Where a file written under `name` goes, in *placed: an existing file reached through symbolic links is
// replaced where they lead; a link that names no file yet (followed link by link, as the system follows
// them) leads to the file it names, in a folder that must exist; any other name is written as it stands
// (its writer says why when it cannot be). 0, or the system's error for a link that cannot lead to a file:
// ELOOP for a loop or a chain too long, ENOENT for a missing folder, ENOTDIR, EACCES.
int lum_OutputPlacement(const std::string &name, std::string *placed);
// A directory entry: its folder, known by device and inode where it exists (otherwise by its absolute path,
// links, "." and ".." resolved as far as it exists), and its file name. The paths of one folder (through
// links, "." and "..", or a bind mount) give one entry.
struct LumEntry {
  dev_t device = 0;
  ino_t inode = 0;
  std::string folder; // a folder that does not exist
  std::string file;
  bool operator<(const LumEntry &other) const;
  bool operator==(const LumEntry &other) const { return !(*this < other) && !(other < *this); }
};
// The entry of `file` in `folder` ("" the working folder).
LumEntry lum_EntryIn(const std::string &folder, const std::string &file);
// The entry that a file written under `name` takes (lum_OutputPlacement; the name as it stands where that
// refuses it).
LumEntry lum_OutputEntry(const std::string &name);
// Gives the file open on `fd` (or, with fd -1, the file `path`, a link not followed) the owner
// and group of `replaced` where the process may (root; a user keeps the owner and takes the group when it
// belongs to that group; a refusal is no error), then its permission bits, set-id bits included (a change of
// owner clears those).
void lum_TakeOwnerAndMode(int fd, const char *path, const struct stat &replaced);
// The longest file name the folder takes (NAME_MAX when it cannot be asked); "" is the working folder.
size_t lum_FileNameMax(const std::string &folder);
// True when the folder ("" the working folder) ignores the case of file names: a file made there under a
// fresh hidden name (".lum", six letters or digits and "-case", noted as pending) is found under that name
// with the case of its letters swapped. The file is removed at once. False where no file can be made there.
bool lum_FolderIgnoresCase(const std::string &folder);
// True when the existing names `a` and `b` (links followed) are two spellings of one file: their paths,
// links resolved, differ in the case of letters only, both lie on one device, and the folder ignores case.
// A FAT file system mounted through FUSE shows one file under a different inode number for each spelling of
// its name, so there only the names tell; a folder that tells case apart keeps A.mesh and a.mesh two files.
bool lum_OneFileInTwoCases(const std::string &a, const std::string &b);
// `count` random letters and digits, different at each call.
std::string lum_RandomLetters(int count);

// Creates, exclusively, a new file to write `target` under, in the target's folder: "<target>.XXXXXX" (six
// random letters and digits), or "<folder>/.lumXXXXXX" when that name is too long for the folder. The file
// has the permission bits of the file it replaces (`replaced`, null for a new target) from the moment it
// exists, and its owner and group where the process may give them (lum_TakeOwnerAndMode); a new one has
// 0666 less the umask. Its name goes to `name` and is noted in `pending`. The open descriptor, or
// -1 (errno set) when no file could be created.
int lum_CreateFileBeside(const std::string &target, const struct stat *replaced, std::string *name,
                         LumPendingName *pending);
