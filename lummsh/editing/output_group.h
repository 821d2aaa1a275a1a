// The files one run writes, made to appear together or not at all.
//
// Each writer writes whole files under a temporary name and renames them when complete, so no file is ever
// half written; but a run that writes a mesh and then fails on its solution would still leave the mesh. A
// group stages every output of a run: its writer writes it under a staging name beside its target
// ("<folder>/.lum<6 letters or digits>-<file name>": the name keeps the target's extensions, from which
// the writers take the format; a file name too long for that keeps its start and the extension that decides
// the format), and commit() renames the staged files over their targets once every write succeeded. A group
// given up (destroyed without a commit) removes what it staged: the targets keep what they held.
//
// A staged name is taken at once by an empty file with the permission bits, owner and group of the target it
// replaces (where the process may give them: lum_TakeOwnerAndMode; 0666 less the umask and the process's
// owner for a new one): the writer, which keeps those of the file it replaces, writes with them from the
// start, so a private target is never readable by others while it is staged, and a file replaced by root
// stays its owner's. Staged names are pending (lummsh/core/pending_files.h): a signal that ends the process
// removes them.
//
// A target reached through symbolic links goes where they lead, the links kept, also when the file they name
// does not exist yet; a link that can lead to no file (a loop, a missing folder) is refused before anything
// is staged for it.
//
// The commit takes an exclusive lock (flock) on the folder of every target, in one order (device, inode) so
// that two groups never wait on each other, and keeps it while it renames: the commits of two groups whose
// targets share a folder never interleave, so two runs writing the same files leave all the files of one of
// them. The lock is on the folder itself (no lock file); the system releases it when the process ends,
// however it ends. A lock held by another process (another run's commit, or any program: a lock on a shared
// folder is open to every user) is waited for at most kLockWait, the folder named at once; past that the
// commit gives up and writes nothing. The bound holds for a whole run: the groups of one run may share their
// wait (shareLockWait), so that a run of several commits (one per input of -convert) waits at most kLockWait
// in all, each later wait told the time left, and once that is spent, a commit that finds a folder locked
// gives up at once. The renames in a folder that cannot be opened for reading (the user may write it but not
// read it: a lock needs the folder open) or locked (a file system without locks) go on unlocked, with a
// warning that names it. Holding the locks, the commit checks that every target can be
// replaced, then holds the signals and puts back what it replaced when a later rename fails all the same:
// before replacing an existing target it gives it a second, hidden name in its folder (a hard link; where the
// file system has none, the target itself is moved aside), renamed back over the target on a failure.
//
// The group also holds the files the run reads: a target that is one of them is refused before anything
// is written under it, so no output of the run replaces an input, whatever writes it.
#pragma once

#include "lummsh/core/core.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class LumOutputGroup {
public:
  // The longest the commits wait for folders that other processes hold locked; then they give up.
  static constexpr std::chrono::seconds kLockWait{10};
  // The time that the commits of one run may wait in all for locked folders: each wait takes what it lasted.
  // A window that blocks while its write waits is told each wait as it begins (onWaitBegins), to say so
  // before the wait.
  class LockWait {
  public:
    explicit LockWait(std::chrono::steady_clock::duration bound = kLockWait) : bound_(bound) {}
    std::chrono::steady_clock::duration bound() const { return bound_; }
    std::chrono::steady_clock::duration left() const {
      return spent_ < bound_ ? bound_ - spent_ : std::chrono::steady_clock::duration::zero();
    }
    void spend(std::chrono::steady_clock::duration waited) { spent_ += waited; }
    void setBound(std::chrono::steady_clock::duration bound) { bound_ = bound; }
    // `told` gets the line that names the folder waited for (as printed), once it is printed and before
    // the wait.
    void onWaitBegins(std::function<void(const std::string &)> told) { told_ = std::move(told); }
    void begins(const std::string &line) const {
      if (told_) told_(line);
    }

  private:
    std::chrono::steady_clock::duration bound_;
    std::chrono::steady_clock::duration spent_{};
    std::function<void(const std::string &)> told_;
  };

  LumOutputGroup() = default;
  ~LumOutputGroup(); // an uncommitted group removes its staged files
  LumOutputGroup(const LumOutputGroup &) = delete;
  LumOutputGroup &operator=(const LumOutputGroup &) = delete;

  // A file the run reads.
  void addInput(const std::string &name) { inputs_.push_back(name); }
  // True, after the line "  ERROR: the output <target> would overwrite the input <input> \n", when writing
  // `target` would replace one of the inputs.
  bool overwritesInput(const std::string &target) const;
  // False, after a message, when `target` cannot be staged: it would replace an input (the message above),
  // it is a link that leads to no file that can be made, or its file name is longer than its folder takes
  // ("  ERROR: the output <target> could not be written: <reason> \n").
  bool acceptable(const std::string &target) const;

  // The name to write `target` under; empty after the messages above when it is not acceptable, or when no
  // staging name is free ("no free name to stage it"). A target staged twice
  // gets the same name (the later write replaces the earlier). A target that exists and is no regular file
  // (a folder, a FIFO) is given back as it is: its writer refuses it with its own message. An existing
  // target reached through symbolic links is replaced where the links lead. Where the folder refuses new
  // files, the staging name is given all the same and its writer says why it cannot write.
  std::string stage(const std::string &target);
  // `text` (a writer's message) with every staging name replaced by its target.
  std::string withTargetNames(std::string text) const;
  // The number of targets staged.
  size_t size() const { return staged_.size(); }

  // Renames every staged file over its target (a target that existed keeps its permissions); a staged name
  // that was never written is passed over. Before renaming anything, each target is checked to be absent or
  // a regular file that may be replaced (not immutable, not another user's in a sticky folder). False, after
  // "  ERROR: the output <target> could not be written: <reason> \n", when a check or a rename failed: the
  // targets already replaced get their former files back, those that were new are removed, and every file
  // still staged is removed. A folder locked by another process is named ("  %% Folder <folder> is locked by
  // another process: waiting for it (at most 10 s)\n"; a later wait of the run gives the time left, rounded
  // up to a tenth of a second); still locked at the end of the wait, or found locked once the run's wait is
  // spent, the commit removes every staged file and is false after "  ERROR: folder <folder> is still locked
  // by another process after 10 s: nothing written \n".
  bool commit();
  // `text` (what a writer says once its file is written: "  %% Mesh written in <target>" and the lines that
  // follow it) is printed by the next commit once it holds the locks and found every target replaceable,
  // after what it said of the locks and before the renames (a rename that still fails is named right after),
  // and never by a commit that gives up or a group discarded. Texts given in turn are printed in turn.
  void sayOnceWritten(const std::string &text) { onceWritten_ += text; }
  // For a window to show in its pane: after a commit that wrote its files, the lines it printed about the
  // folders it waited for; after one that wrote nothing, every line it printed about its folders' locks
  // (those it waited for, those it could not lock) and why (the error; a target that could not be
  // replaced). Empty after a commit that wrote its files without a wait: a folder that could not be locked
  // is said on standard output alone then, as the files took their names all the same.
  const std::string &report() const { return report_; }
  // Makes the commits of this group wait from `wait`, shared with the other groups of the run; it must
  // outlive the group.
  void shareLockWait(LockWait *wait) { lockWait_ = wait; }
  // Removes every staged file; the group can stage again.
  void discard();

  // For tests: makes the rename of the staged file of `target` at the commit fail with `error`, as a target
  // that cannot be replaced does (0: none).
  void failRenameForTest(const std::string &target, int error) {
    failingTarget_ = target;
    failingError_ = error;
  }
  // For tests: makes the commit behave as on a file system without hard links.
  void withoutHardLinksForTest() { hardLinks_ = false; }
  // For tests: another longest wait for the locks.
  void lockWaitForTest(std::chrono::steady_clock::duration wait) { lockWait_->setBound(wait); }
  // For tests: called at the steps of the commit, so that a test acts at an exact point: WaitingForLock when
  // the lock of a folder (named) is held by another group and the commit is about to wait for it,
  // BeforeRename before the target (named as given) is renamed, the locks taken and the signals held.
  enum class CommitStep { WaitingForLock, BeforeRename };
  void onCommitStepForTest(std::function<void(CommitStep, const std::string &)> hook) {
    commitHook_ = std::move(hook);
  }

private:
  struct Staged {
    std::string target;     // the name given
    std::string placed;     // where the file goes: the target, or where its links lead
    std::string staging;    // the name it is written under
    LumPendingName pending; // the staging name, removed by a signal that ends the process
    bool placeholder;       // an empty file was created under the staging name, with this identity:
    dev_t device;           // a staged name that still holds it, empty and unchanged, was never written
    ino_t inode;
    timespec changed;
  };
  // A target replaced by the commit, and how to put back what it held.
  struct Replaced {
    const Staged *staged;
    bool existed;       // the target held a file
    bool movedAside;    // that file was moved to `backup` (no second name could be made)
    std::string backup; // a second name of that file; empty for a new target
  };
  // acceptable(), giving where the target goes.
  bool acceptablePlacement(const std::string &target, std::string *placed) const;
  bool wasWritten(const Staged &s) const;
  bool makeBackup(Replaced *replaced) const;
  void putBack(const std::vector<Replaced> &replaced) const;

  std::vector<std::string> inputs_;
  std::vector<Staged> staged_;
  std::string failingTarget_;
  int failingError_ = 0;
  bool hardLinks_ = true;
  LockWait ownLockWait_;
  LockWait *lockWait_ = &ownLockWait_;
  std::string report_;
  std::string onceWritten_; // printed by a commit that wrote its files
  std::function<void(CommitStep, const std::string &)> commitHook_;
};
