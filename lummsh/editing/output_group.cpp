#include "lummsh/editing/output_group.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string fileOf(const std::string &path) {
  return path.substr(lum_FolderOf(path).size());
}

// The file name the staging name ends with: the target's own when it fits the folder's longest name with the
// 11 bytes of the prefix; otherwise its start (cut between characters) and the extension that decides the
// format, so that every writer writes the format of the target.
std::string stagedFileName(const std::string &file, size_t nameMax) {
  constexpr size_t PREFIX = 11; // ".lum", 6 letters, "-"
  if (file.size() + PREFIX <= nameMax) return file;
  const std::string extension = RmfKindExtension(file.c_str());
  size_t keep = nameMax > PREFIX + extension.size() ? nameMax - PREFIX - extension.size() : 0;
  while (keep > 0 && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80) keep--;
  return file.substr(0, keep) + extension;
}

// 0 when the file at `placed` (absent, or a regular file) may be replaced by a rename, as far as can be told
// before trying: an immutable or append-only file or folder refuses it, and so does a folder with the sticky
// bit when neither the file nor the folder is the user's. Otherwise the error the rename would give.
int replacementRefusal(const std::string &placed) {
  auto attributesRefuse = [](const std::string &name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    int flags = 0;
    const bool refused =
        ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return refused;
  };
  const std::string folder = lum_FolderOf(placed).empty() ? "." : lum_FolderOf(placed);
  struct stat file, dir;
  const bool exists = stat(placed.c_str(), &file) == 0;
  if (attributesRefuse(folder) || (exists && attributesRefuse(placed))) return EPERM;
  if (exists && geteuid() != 0 && stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
      file.st_uid != geteuid() && dir.st_uid != geteuid())
    return EPERM;
  return 0;
}

// The name a message gives a folder: as its path says, without the last slash ("." for the working folder).
std::string shownFolder(const std::string &folder) {
  if (folder.empty()) return ".";
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// How often a wait for a locked folder asks for the lock besides waiting for it in the system, on average:
// each interval is drawn between half and one and a half of it, so that many waiting runs do not ask at the
// same moments. Where no thread can wait in the system, the lock is asked more often.
constexpr std::chrono::milliseconds kAskInterval{50}, kAskIntervalAlone{10};

// A thread that waits in the system for the exclusive lock of the folder open on `fd`, on the same open file
// as the commit, so that a lock it takes is the commit's, which it tells through an event descriptor. Its
// wait is ended by cancelling the thread: the cancellation's signal is the C library's own, which no caller
// blocks, ignores or handles, and the thread blocks every other signal, so that the caller's signals go where
// they would go without it. end() cancels it at once (once end() returned, the thread is in the system's
// wait, holding the open file, or never enters it); it is joined when the object goes. Where no thread or
// event descriptor can be made, the object only sleeps.
class LockWaiter {
public:
  explicit LockWaiter(int fd) : fd_(fd), event_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    pthread_attr_t attributes;
    if (event_ < 0 || pthread_attr_init(&attributes) != 0) return;
    sigset_t all;
    sigfillset(&all);
    if (pthread_attr_setsigmask_np(&attributes, &all) == 0)
      started_ = pthread_create(&thread_, &attributes, &LockWaiter::wait, this) == 0;
    pthread_attr_destroy(&attributes);
  }
  ~LockWaiter() {
    end();
    join();
    if (event_ >= 0) ::close(event_);
  }
  LockWaiter(const LockWaiter &) = delete;
  LockWaiter &operator=(const LockWaiter &) = delete;

  // Sleeps until `until`, or less once the thread took the lock (or a signal's handler ran).
  void sleepUntil(std::chrono::steady_clock::time_point until) const {
    if (!started_) {
      std::this_thread::sleep_until(until);
      return;
    }
    const auto left = std::max<std::chrono::nanoseconds>(std::chrono::nanoseconds::zero(),
                                                         until - std::chrono::steady_clock::now());
    const timespec time = {static_cast<time_t>(left.count() / 1000000000),
                           static_cast<long>(left.count() % 1000000000)};
    pollfd taken = {event_, POLLIN, 0};
    ppoll(&taken, 1, &time, nullptr);
  }
  bool started() const { return started_; }
  int fd() const { return fd_; }
  // Ends the thread's wait in the system.
  void end() {
    if (started_ && !ended_) pthread_cancel(thread_);
    ended_ = true;
  }
  // Whether the thread is out of the system's wait for good (its lock call returned, or it has ended),
  // without waiting for it.
  bool out() {
    if (!started_ || joined_ || left_.load(std::memory_order_acquire)) return true;
    joined_ = pthread_tryjoin_np(thread_, nullptr) == 0;
    return joined_;
  }
  void join() {
    if (started_ && !joined_) pthread_join(thread_, nullptr);
    joined_ = true;
  }

private:
  // Cancelled where it stands, the lock call being no cancellation point: nothing here holds a resource, nor
  // is any variable kept on its stack (a checker of stack accesses would find one that the cancellation
  // unwinds still marked in use).
  static void *wait(void *self) {
    static const uint64_t kOne = 1;
    const LockWaiter &waiter = *static_cast<const LockWaiter *>(self);
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    const bool taken = flock(waiter.fd_, LOCK_EX) == 0;
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
    waiter.left_.store(true, std::memory_order_release);
    if (taken) (void)!write(waiter.event_, &kOne, sizeof kOne);
    return nullptr;
  }

  int fd_;
  int event_;
  pthread_t thread_{};
  bool started_ = false;
  bool ended_ = false;
  bool joined_ = false;
  mutable std::atomic<bool> left_{false};
};

// Takes the exclusive lock of `fd`, held by another, before `deadline`. 0 when taken; EWOULDBLOCK when held
// at the end of the wait; the system's error when the file system refuses the lock. *waiter is given the
// thread that waited in the system, ended.
//
// A thread waits for the lock in the system, which hands the folder over the moment its holder lets it go,
// and the waiting runs in the order they came, without using the processor meanwhile. But the system wakes
// only the first of them when the holder lets go, and on a busy machine the folder would sit free until that
// one gets the processor: the run also asks for the lock without blocking every kAskInterval or so, and
// whichever waiting run gets the processor first takes the folder (every kAskIntervalAlone where no thread
// can be made). The lock is asked once more at the end of the wait, which a run stopped meanwhile may have
// slept past: the run gives up only on a folder held then.
int lockBefore(int fd, std::chrono::steady_clock::time_point deadline, std::unique_ptr<LockWaiter> *waiter) {
  using Clock = std::chrono::steady_clock;
  *waiter = std::make_unique<LockWaiter>(fd);
  // Seeded differently in each process and wait (random_device may throw where it has no source).
  std::minstd_rand random(static_cast<unsigned>(Clock::now().time_since_epoch().count()) ^
                          static_cast<unsigned>(getpid()) << 16);
  const Clock::rep mean =
      std::chrono::duration_cast<Clock::duration>((*waiter)->started() ? kAskInterval : kAskIntervalAlone)
          .count();
  std::uniform_int_distribution<Clock::rep> interval(mean / 2, mean * 3 / 2);
  int error = EWOULDBLOCK;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      error = 0;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = errno;
      break;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    (*waiter)->sleepUntil(std::min(deadline, now + Clock::duration(interval(random))));
  }
  (*waiter)->end();
  return error;
}

// Exclusive locks on folders for the length of a commit, on each folder's own descriptor (no lock file):
// taken in the order of the folders' device and inode numbers, so that two commits never each hold a lock the
// other waits for; released when the object goes, or by the system when the process ends.
//
// A lock that another process holds is waited for (lockBefore) until the end of the wait: a commit takes
// milliseconds, so a lock held longer belongs to something else (a `flock` command, a program that never lets
// go) or is passed among many runs writing into one folder, and the run gives up rather than hang. The wait
// is the run's (a LockWait that the groups of a run share): each wait takes what it lasted from it, and once
// it is spent a lock held by another gives up at once, so that the commits of a run wait at most its bound
// in all. The wait leaves the caller's signals as they are (blocked, ignored, handled or left to their
// default action): one that ends the process still removes the staged files. A folder that cannot be opened
// for reading (one the user may write but not read) or that refuses locks (a file system without them) is
// left unlocked, and said so.
class FolderLocks {
public:
  // A folder to lock, and the name that messages give it.
  struct Folder {
    std::string path, shown;
  };
  FolderLocks() = default;
  // A folder is let go at once, so that the next waiting run may take it, unless the thread that waited here
  // for it may still be in the system's wait: cancelled, it leaves that wait when it next gets the processor,
  // but a wait that the holder's release had already ended (the commit then took the folder by asking) is
  // granted first, on the open file the commit shares, and the lock would be the run's again after the run
  // let it go. Such a folder's descriptor is closed without letting the lock go: the thread holds the open
  // file while it waits, finds the lock its own, and the system lets it go as the thread leaves the wait
  // (at once where the thread is in none: cancelled, it enters none), however the threads are scheduled.
  ~FolderLocks() {
    for (const auto &waiter : waiters_) {
      if (waiter->out()) continue;
      const auto fd = std::find(fds_.begin(), fds_.end(), waiter->fd());
      if (fd == fds_.end()) continue;
      ::close(*fd);
      *fd = -1;
    }
    for (int fd : fds_)
      if (fd >= 0) flock(fd, LOCK_UN);
    waiters_.clear();
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  FolderLocks(const FolderLocks &) = delete;
  FolderLocks &operator=(const FolderLocks &) = delete;

  // Locks the folders, waiting for the locks that others hold at most what is left of `wait`, which each
  // wait spends and is told each wait as it begins; `waiting` is told each such folder before its wait, after
  // the line that names it. The lines printed about the locks are added to *said, those that name a wait to
  // *waited as well. False, with the folder in *busy, when a lock is still held at the end of the wait.
  bool take(const std::vector<Folder> &folders, LumOutputGroup::LockWait &wait,
            const std::function<void(const std::string &)> &waiting, std::string *said, std::string *waited,
            std::string *busy) {
    struct Opened {
      dev_t device;
      ino_t inode;
      int fd;
      const std::string *shown;
    };
    std::vector<Opened> opened;
    opened.reserve(folders.size());
    fds_.reserve(folders.size());
    std::vector<std::string> named; // the folders named as unlocked, once each
    auto unlocked = [&](const std::string &shown, int error) {
      if (std::find(named.begin(), named.end(), shown) != named.end()) return;
      named.push_back(shown);
      const std::string line = "  %% WARNING: folder " + shown + " cannot be locked (" + strerror(error) +
                               "): its files take their names unlocked\n";
      lum_Printf("%s", line.c_str());
      *said += line;
    };
    for (const Folder &folder : folders) {
      const int fd =
          ::open(folder.path.empty() ? "." : folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) {
        unlocked(folder.shown, errno);
        continue;
      }
      fds_.push_back(fd);
      struct stat info;
      if (fstat(fd, &info) == 0) opened.push_back({info.st_dev, info.st_ino, fd, &folder.shown});
    }
    std::sort(opened.begin(), opened.end(), [](const Opened &a, const Opened &b) {
      return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    });
    for (size_t k = 0; k < opened.size(); k++) {
      const Opened &f = opened[k];
      if (k > 0 && f.device == opened[k - 1].device && f.inode == opened[k - 1].inode) continue;
      if (flock(f.fd, LOCK_EX | LOCK_NB) == 0) continue;
      if (errno != EWOULDBLOCK) {
        unlocked(*f.shown, errno);
        continue;
      }
      const std::chrono::steady_clock::duration left = wait.left();
      if (left <= std::chrono::steady_clock::duration::zero()) {
        *busy = *f.shown;
        return false;
      }
      const auto start = std::chrono::steady_clock::now(), deadline = start + left;
      const std::string line = "  %% Folder " + *f.shown +
                               " is locked by another process: waiting for it (at most " + secondsText(left) +
                               " s)\n";
      lum_Printf("%s", line.c_str());
      *said += line;
      *waited += line;
      wait.begins(line);
      if (waiting) waiting(*f.shown);
      waiters_.emplace_back();
      const int error = lockBefore(f.fd, deadline, &waiters_.back());
      wait.spend(std::chrono::steady_clock::now() - start);
      if (error != 0 && error != EWOULDBLOCK) unlocked(*f.shown, error);
      if (error == EWOULDBLOCK) {
        *busy = *f.shown;
        return false;
      }
    }
    return true;
  }

  // A time in seconds for a message, rounded up (so that "at most" holds) to a tenth of a second, or to a
  // hundredth below that: 10, 6.3, 0.02.
  static std::string secondsText(std::chrono::steady_clock::duration time) {
    const double seconds = std::chrono::duration<double>(time).count();
    const double step = seconds >= 0.1 ? 0.1 : 0.01;
    char text[32];
    snprintf(text, sizeof text, "%g", std::ceil(seconds / step - 1e-6) * step);
    return text;
  }

private:
  std::vector<int> fds_;
  std::vector<std::unique_ptr<LockWaiter>> waiters_;
};

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

LumOutputGroup::~LumOutputGroup() {
  discard();
}

bool LumOutputGroup::overwritesInput(const std::string &target) const {
  return OutputOverwritesInput(target, inputs_);
}

namespace {
// Where `target` goes and why it cannot (0, or an errno value): see LumOutputGroup::acceptable.
int placementRefusal(const std::string &target, std::string *placed) {
  if (const int refusal = lum_OutputPlacement(target, placed)) return refusal;
  return fileOf(*placed).size() > lum_FileNameMax(lum_FolderOf(*placed)) ? ENAMETOOLONG : 0;
}

std::string refusalLine(const std::string &target, const char *reason) {
  return "  ERROR: the output " + target + " could not be written: " + reason + " \n";
}

void printRefusal(const std::string &target, const char *reason) {
  lum_Printf("%s", refusalLine(target, reason).c_str());
}
} // namespace

bool LumOutputGroup::acceptablePlacement(const std::string &target, std::string *placed) const {
  if (overwritesInput(target)) return false;
  if (const int refusal = placementRefusal(target, placed)) {
    printRefusal(target, strerror(refusal));
    return false;
  }
  return true;
}

bool LumOutputGroup::acceptable(const std::string &target) const {
  std::string placed;
  return acceptablePlacement(target, &placed);
}

std::string LumOutputGroup::stage(const std::string &target) {
  std::string placed;
  if (!acceptablePlacement(target, &placed)) return std::string();
  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return target;
  for (const Staged &s : staged_)
    if (s.placed == placed) return s.staging;
  const std::string folder = lum_FolderOf(placed);
  const std::string file = stagedFileName(fileOf(target), lum_FileNameMax(folder));
  for (int tries = 0; tries < 100; tries++) {
    // Letters and digits only: the prefix adds no dot, so the name holds the target's extensions only.
    const std::string staging = folder + ".lum" + lum_RandomLetters(6) + "-" + file;
    LumPendingName pending(staging);
    // Created with no permission the target lacks (the umask may take more), then given its owner and bits.
    const mode_t mode = exists ? info.st_mode & 0777 : 0666;
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    Staged s{target, placed, staging, std::move(pending), fd >= 0, 0, 0, {}};
    if (fd >= 0) {
      struct stat created;
      if (exists) lum_TakeOwnerAndMode(fd, nullptr, info);
      if (fstat(fd, &created) == 0) {
        s.device = created.st_dev;
        s.inode = created.st_ino;
        s.changed = created.st_ctim;
      } else {
        s.placeholder = false;
      }
      ::close(fd);
    }
    staged_.push_back(std::move(s));
    return staging;
  }
  lum_Printf("  ERROR: the output %s could not be written: no free name to stage it \n", target.c_str());
  return std::string();
}

std::string LumOutputGroup::withTargetNames(std::string text) const {
  for (const Staged &s : staged_) replaceAll(text, s.staging, s.target);
  return text;
}

bool LumOutputGroup::wasWritten(const Staged &s) const {
  struct stat info;
  if (lstat(s.staging.c_str(), &info) != 0) return false;
  // The writers rename their file over the staging name; one that writes in place fills the empty file.
  return !s.placeholder || info.st_dev != s.device || info.st_ino != s.inode || info.st_size != 0 ||
         info.st_ctim.tv_sec != s.changed.tv_sec || info.st_ctim.tv_nsec != s.changed.tv_nsec;
}

bool LumOutputGroup::makeBackup(Replaced *replaced) const {
  const std::string folder = lum_FolderOf(replaced->staged->placed);
  for (int tries = 0; tries < 100; tries++) {
    const std::string backup = folder + ".lum" + lum_RandomLetters(6);
    if (hardLinks_ && link(replaced->staged->placed.c_str(), backup.c_str()) == 0) {
      replaced->backup = backup;
      return true;
    }
    if (hardLinks_ && errno == EEXIST) continue;
    // No second name here (a file system without hard links, a link refused): the target is moved aside,
    // and its name stays empty until the staged file takes it.
    struct stat taken;
    if (lstat(backup.c_str(), &taken) == 0) continue;
    if (rename(replaced->staged->placed.c_str(), backup.c_str()) != 0) return false;
    replaced->backup = backup;
    replaced->movedAside = true;
    return true;
  }
  errno = EEXIST;
  return false;
}

void LumOutputGroup::putBack(const std::vector<Replaced> &replaced) const {
  for (auto r = replaced.rbegin(); r != replaced.rend(); ++r) {
    const std::string &placed = r->staged->placed;
    if (!r->existed) {
      unlink(placed.c_str());
    } else if (rename(r->backup.c_str(), placed.c_str()) != 0) {
      lum_Printf("  ERROR: %s could not be put back (%s): its former content is in %s \n",
                 r->staged->target.c_str(), strerror(errno), r->backup.c_str());
    }
  }
}

bool LumOutputGroup::commit() {
  report_.clear();
  std::string said, waited; // what the commit printed about the locks, and about its waits
  auto fail = [&](const std::string &target, const char *reason) {
    printRefusal(target, reason);
    report_ = said + refusalLine(target, reason);
    discard();
    return false;
  };
  std::vector<const Staged *> written;
  std::vector<FolderLocks::Folder> folders;
  for (const Staged &s : staged_) {
    if (!wasWritten(s)) continue;
    written.push_back(&s);
    // Named as the target names it, unless links lead elsewhere.
    const std::string folder = lum_FolderOf(s.placed), given = lum_FolderOf(s.target);
    const bool same =
        lum_SameFile(folder.empty() ? "." : folder.c_str(), given.empty() ? "." : given.c_str());
    folders.push_back({folder, shownFolder(same ? given : folder)});
  }
  // No other group renames in these folders until this one is done; what was checked before the locks is
  // checked again under them.
  const auto waiting = [this](const std::string &folder) {
    if (commitHook_) commitHook_(CommitStep::WaitingForLock, folder);
  };
  FolderLocks locks;
  std::string busy;
  if (!locks.take(folders, *lockWait_, waiting, &said, &waited, &busy)) {
    const std::string error = "  ERROR: folder " + busy + " is still locked by another process after " +
                              FolderLocks::secondsText(lockWait_->bound()) + " s: nothing written \n";
    lum_Printf("%s", error.c_str());
    report_ = said + error;
    discard();
    return false;
  }
  for (const Staged *s : written) {
    struct stat info;
    // The staged file itself (removed meanwhile, or its folder with it) is checked with its target, so that
    // no line says a file written that cannot take its name.
    if (lstat(s->staging.c_str(), &info) != 0) return fail(s->target, strerror(errno));
    if (stat(s->placed.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return fail(s->target, "it is not a regular file");
    if (const int refusal = replacementRefusal(s->placed)) return fail(s->target, strerror(refusal));
  }
  // What the writers said of their files is said once the files are sure to take their names: after the
  // locks and the checks, before the renames, so that the end of the program reading these lines (a broken
  // pipe) still ends the run before anything is replaced.
  lum_Printf("%s", onceWritten_.c_str());
  onceWritten_.clear();
  // No signal stops the renames halfway; one that comes meanwhile is handled once they are done.
  LumSignalHold hold;
  std::vector<Replaced> replaced;
  replaced.reserve(written.size());
  for (const Staged *s : written) {
    if (commitHook_) commitHook_(CommitStep::BeforeRename, s->target);
    struct stat info;
    Replaced r{s, stat(s->placed.c_str(), &info) == 0, false, std::string()};
    // The target's owner, group and bits as they are now (a change of owner clears the set-id bits, which
    // are given back after it).
    if (r.existed) lum_TakeOwnerAndMode(-1, s->staging.c_str(), info);
    int error = 0;
    if (r.existed && !makeBackup(&r))
      error = errno;
    else if (!failingTarget_.empty() && s->target == failingTarget_)
      error = failingError_;
    else if (rename(s->staging.c_str(), s->placed.c_str()) != 0)
      error = errno;
    if (error) {
      if (r.movedAside)
        replaced.push_back(r); // its name is empty: the moved file goes back
      else if (!r.backup.empty())
        unlink(r.backup.c_str());
      putBack(replaced);
      return fail(s->target, strerror(error));
    }
    replaced.push_back(r);
  }
  for (const Replaced &r : replaced)
    if (!r.backup.empty()) unlink(r.backup.c_str());
  // The staged names that were never written are removed.
  discard();
  report_ = waited;
  return true;
}

void LumOutputGroup::discard() {
  for (const Staged &s : staged_) unlink(s.staging.c_str());
  staged_.clear();
  onceWritten_.clear();
}
