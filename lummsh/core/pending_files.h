// Files being written that have not taken their final name yet, and their removal when a signal ends the
// process.
//
// Every writer writes a whole file under a temporary name beside its target and renames it when it is
// complete; the output group of a tool run stages its outputs under hidden names the same way. A process
// ended by SIGTERM, SIGINT or SIGHUP in the middle would leave those files behind. So each such name is noted
// here before its file is created, and forgotten once the file is renamed or removed; a signal handler calls
// lum_CleanUpOnSignal, which unlinks every name noted.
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

// Unlinks every pending name. Async-signal-safe.
void lum_RemovePendingFiles();
// For a handler of SIGTERM, SIGINT and SIGHUP: removes every pending file and returns true (the handler then
// ends the process), or returns false when a hold is in force: the signal is raised again when the last hold
// ends. Async-signal-safe.
bool lum_CleanUpOnSignal(int signal);
// The number of names noted (for tests).
int lum_PendingFileCount();

// Blocks SIGTERM, SIGINT and SIGHUP in this thread while it lives, and makes a clean-up on another thread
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

// Where the name leads, its links followed (realpath); the name itself when that cannot be told.
std::string lum_ResolvedPath(const std::string &name);
// The longest file name the folder takes (NAME_MAX when it cannot be asked); "" is the working folder.
size_t lum_FileNameMax(const std::string &folder);
// `count` random letters and digits, different at each call.
std::string lum_RandomLetters(int count);

// Creates, exclusively, a new file to write `target` under, in the target's folder: "<target>.XXXXXX" (six
// random letters and digits), or "<folder>/.lumXXXXXX" when that name is too long for the folder. The file
// has the permission bits of the file it replaces (`replaced`, null for a new target) from the moment it
// exists, or 0666 less the umask. Its name goes to `name` and is noted in `pending`. The open descriptor, or
// -1 (errno set) when no file could be created.
int lum_CreateFileBeside(const std::string &target, const struct stat *replaced, std::string *name,
                         LumPendingName *pending);
