#include "lummsh/core/pending_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t NAME_BYTES = PATH_MAX; // a longer name cannot be opened
constexpr int SLOTS_PER_BLOCK = 32;     // a block holds 128 KiB of names
constexpr int MAX_BLOCKS = 128;

// One name. Its sequence number is odd while the name changes; a reader that sees it odd, or changed after
// its read, passes the slot over.
struct Slot {
  std::atomic<unsigned> sequence{0};
  std::atomic<bool> used{false};
  std::atomic<char> name[NAME_BYTES] = {};
};

// The blocks, read by the handler without a lock: a block, once published, stays.
std::atomic<Slot *> blocks[MAX_BLOCKS];

// The free slots, for the noting and forgetting threads only (never the handler).
struct FreeSlots {
  std::mutex lock;
  std::vector<int> free;
  int blocksMade = 0;
};
FreeSlots &freeSlots() {
  static FreeSlots *slots = new FreeSlots; // never destroyed: names may be forgotten during exit
  return *slots;
}

Slot &slotAt(int k) {
  return blocks[k / SLOTS_PER_BLOCK].load(std::memory_order_acquire)[k % SLOTS_PER_BLOCK];
}

// Changes a slot under its sequence number: `text` (null to empty it).
void rewrite(Slot &slot, const char *text) {
  const unsigned start = slot.sequence.load(std::memory_order_relaxed);
  slot.sequence.store(start + 1, std::memory_order_relaxed);
  // Each store of the slot is a release, so that none is seen before the odd sequence number (what a fence
  // would order, in a form that every checker of threads follows).
  slot.used.store(text != nullptr, std::memory_order_release);
  size_t k = 0;
  if (text)
    for (; text[k]; k++) slot.name[k].store(text[k], std::memory_order_release);
  slot.name[k].store('\0', std::memory_order_release);
  slot.sequence.store(start + 2, std::memory_order_release);
}

int claimSlot() {
  FreeSlots &slots = freeSlots();
  std::lock_guard<std::mutex> guard(slots.lock);
  if (slots.free.empty()) {
    if (slots.blocksMade == MAX_BLOCKS) return -1;
    Slot *block = new (std::nothrow) Slot[SLOTS_PER_BLOCK];
    if (!block) return -1;
    try {
      slots.free.reserve(static_cast<size_t>(slots.blocksMade + 1) * SLOTS_PER_BLOCK);
    } catch (...) {
      delete[] block;
      return -1;
    }
    blocks[slots.blocksMade].store(block, std::memory_order_release);
    for (int k = SLOTS_PER_BLOCK - 1; k >= 0; k--)
      slots.free.push_back(slots.blocksMade * SLOTS_PER_BLOCK + k);
    slots.blocksMade++;
  }
  const int slot = slots.free.back();
  slots.free.pop_back();
  return slot;
}

void releaseSlot(int k) {
  rewrite(slotAt(k), nullptr);
  FreeSlots &slots = freeSlots();
  std::lock_guard<std::mutex> guard(slots.lock);
  slots.free.push_back(k); // the room was reserved when the slot's block was made
}

// > 0: the number of holds in force; -1: a clean-up has begun (the process is ending).
std::atomic<int> holdState{0};
// The last signal whose clean-up waits for the end of the holds.
std::atomic<int> deferredSignal{0};

} // namespace

LumPendingName::LumPendingName(const std::string &name) {
  if (name.empty() || name.size() >= NAME_BYTES) return;
  slot_ = claimSlot();
  if (slot_ >= 0) rewrite(slotAt(slot_), name.c_str());
}

LumPendingName &LumPendingName::operator=(LumPendingName &&other) noexcept {
  if (this != &other) {
    forget();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void LumPendingName::forget() {
  if (slot_ < 0) return;
  releaseSlot(slot_);
  slot_ = -1;
}

void lum_EndingSignals(sigset_t *set) {
  static constexpr int named[] = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
  sigemptyset(set);
  for (int signal : named) sigaddset(set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; signal++) sigaddset(set, signal);
}

void lum_RemovePendingFiles() {
  char name[NAME_BYTES];
  for (std::atomic<Slot *> &entry : blocks) {
    Slot *block = entry.load(std::memory_order_acquire);
    if (!block) break;
    for (int k = 0; k < SLOTS_PER_BLOCK; k++) {
      Slot &slot = block[k];
      const unsigned before = slot.sequence.load(std::memory_order_acquire);
      if ((before & 1) || !slot.used.load(std::memory_order_relaxed)) continue;
      size_t n = 0;
      // Acquire loads: the sequence number is read again after the name.
      while (n + 1 < NAME_BYTES && (name[n] = slot.name[n].load(std::memory_order_acquire)) != '\0') n++;
      name[n] = '\0';
      if (slot.sequence.load(std::memory_order_relaxed) == before && n > 0) unlink(name);
    }
  }
}

bool lum_CleanUpOnSignal(int signal) {
  // Stored before the state is read: a hold that ends after this read sees it.
  deferredSignal.store(signal);
  int state = holdState.load();
  for (;;) {
    if (state > 0) return false;
    if (state < 0 || holdState.compare_exchange_weak(state, -1)) break;
  }
  deferredSignal.store(0);
  lum_RemovePendingFiles();
  return true;
}

int lum_PendingFileCount() {
  int count = 0;
  for (std::atomic<Slot *> &entry : blocks) {
    Slot *block = entry.load(std::memory_order_acquire);
    if (!block) break;
    for (int k = 0; k < SLOTS_PER_BLOCK; k++) count += block[k].used.load() ? 1 : 0;
  }
  return count;
}

LumSignalHold::LumSignalHold() {
  sigset_t held;
  lum_EndingSignals(&held);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
  int state = holdState.load();
  for (;;) {
    if (state < 0) {
      // A clean-up runs on another thread and ends the process: nothing more is renamed.
      const timespec pause = {0, 1000000};
      nanosleep(&pause, nullptr);
      state = holdState.load();
      continue;
    }
    if (holdState.compare_exchange_weak(state, state + 1)) break;
  }
}

LumSignalHold::~LumSignalHold() {
  const bool last = holdState.fetch_sub(1) == 1;
  // A signal sent to this thread meanwhile is delivered here; one that another thread deferred is raised.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  if (last)
    if (const int signal = deferredSignal.exchange(0)) raise(signal);
}

std::string lum_ResolvedPath(const std::string &name) {
  // Owned at once: building the string may throw, and the buffer must not leak then.
  const std::unique_ptr<char, void (*)(void *)> resolved(realpath(name.c_str(), nullptr), free);
  return resolved ? std::string(resolved.get()) : name;
}

std::string lum_FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The file a chain of links ends at when that file does not exist yet: each link read and followed from its
// own folder, at most as many as the system follows (40). 0, or the error that stops the chain.
int danglingLinkEnd(const std::string &name, std::string *end) {
  std::string path = name;
  for (int links = 0;; links++) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      *end = path; // the name the last link gives; its folder is checked by the caller
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) break; // made meanwhile: the writer takes it as it finds it
    std::vector<char> text(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= text.size()) return ENAMETOOLONG; // grown while read
    const std::string target(text.data(), static_cast<size_t>(length));
    path = !target.empty() && target[0] == '/' ? target : lum_FolderOf(path) + target;
    if (links == 40) return ELOOP;
  }
  *end = path;
  return 0;
}

} // namespace

int lum_OutputPlacement(const std::string &name, std::string *placed) {
  struct stat info;
  const bool link = lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  if (!link || stat(name.c_str(), &info) == 0) {
    // An existing regular file is replaced where it lies, the links to it kept; any other name (none yet, a
    // folder, a device) is given as it stands, for its writer to create or refuse.
    *placed = stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? lum_ResolvedPath(name) : name;
    return 0;
  }
  if (errno != ENOENT) return errno; // a loop (ELOOP), a file taken for a folder (ENOTDIR), ...
  std::string end;
  if (const int error = danglingLinkEnd(name, &end)) return error;
  const std::string folder = lum_FolderOf(end), file = end.substr(folder.size());
  const std::string resolvedFolder = lum_ResolvedPath(folder.empty() ? "." : folder);
  if (stat(resolvedFolder.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (file.empty() || file == "." || file == "..") return EISDIR;
  *placed = (resolvedFolder == "/" ? std::string() : resolvedFolder) + "/" + file;
  return 0;
}

bool LumEntry::operator<(const LumEntry &other) const {
  if (device != other.device) return device < other.device;
  if (inode != other.inode) return inode < other.inode;
  return folder != other.folder ? folder < other.folder : file < other.file;
}

LumEntry lum_EntryIn(const std::string &folder, const std::string &file) {
  LumEntry entry;
  entry.file = file;
  struct stat info;
  if (stat(folder.empty() ? "." : folder.c_str(), &info) == 0) {
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
  } else {
    // Absolute, its links and "." and ".." resolved as far as the path exists.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    entry.folder = error ? absolute.lexically_normal().string() : canonical.string();
  }
  return entry;
}

LumEntry lum_OutputEntry(const std::string &name) {
  std::string placed;
  if (lum_OutputPlacement(name, &placed) != 0) placed = name;
  const std::string folder = lum_FolderOf(placed);
  return lum_EntryIn(folder, placed.substr(folder.size()));
}

void lum_TakeOwnerAndMode(int fd, const char *path, const struct stat &replaced) {
  auto giveOwner = [&](uid_t uid, gid_t gid) {
    return fd >= 0 ? fchown(fd, uid, gid) : lchown(path, uid, gid);
  };
  // The group alone where the owner cannot be given: a user replacing another user's file in a folder they
  // share keeps that file's group, when the user belongs to it.
  if (giveOwner(replaced.st_uid, replaced.st_gid) != 0 && errno == EPERM)
    (void)!giveOwner(static_cast<uid_t>(-1), replaced.st_gid);
  // By name, a link is not followed: a staged name swapped for a link gives its bits to no other file.
  if (fd >= 0)
    fchmod(fd, replaced.st_mode & 07777);
  else
    fchmodat(AT_FDCWD, path, replaced.st_mode & 07777, AT_SYMLINK_NOFOLLOW);
}

size_t lum_FileNameMax(const std::string &folder) {
  const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : static_cast<size_t>(NAME_MAX);
}

namespace {

// The name with the case of each ASCII letter swapped.
std::string swappedCase(std::string name) {
  for (char &c : name)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// True when the two texts differ in the case of ASCII letters only (or not at all).
bool equalButForCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

} // namespace

bool lum_FolderIgnoresCase(const std::string &folder) {
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (int attempt = 0; attempt < 100; attempt++) {
    const std::string file = ".lum" + lum_RandomLetters(6) + "-case";
    const std::string name = prefix + file;
    LumPendingName noted(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    ::close(fd);
    struct stat info;
    const bool found = stat((prefix + swappedCase(file)).c_str(), &info) == 0;
    unlink(name.c_str());
    return found;
  }
  return false;
}

bool lum_OneFileInTwoCases(const std::string &a, const std::string &b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0 || first.st_dev != second.st_dev)
    return false;
  const std::string resolvedA = lum_ResolvedPath(a), resolvedB = lum_ResolvedPath(b);
  if (resolvedA == resolvedB || !equalButForCase(resolvedA, resolvedB)) return false;
  return lum_FolderIgnoresCase(lum_FolderOf(resolvedA));
}

std::string lum_RandomLetters(int count) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> calls{0};
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
               (static_cast<uint64_t>(getpid()) << 16);
  x += 0x9E3779B97F4A7C15ull * ++calls;
  std::string text;
  for (int k = 0; k < count; k++) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    text += letters[x % 62];
  }
  return text;
}

int lum_CreateFileBeside(const std::string &target, const struct stat *replaced, std::string *name,
                         LumPendingName *pending) {
  const std::string folder = lum_FolderOf(target);
  const size_t fileLength = target.size() - folder.size();
  const bool beside = fileLength + 7 <= lum_FileNameMax(folder);
  const mode_t mode = replaced ? replaced->st_mode & 07777 : 0666;
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string candidate =
        beside ? target + "." + lum_RandomLetters(6) : folder + ".lum" + lum_RandomLetters(6);
    LumPendingName noted(candidate);
    // Created with no permission the replaced file lacks (the umask may take more), then given its very bits.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd >= 0) {
      if (replaced) lum_TakeOwnerAndMode(fd, nullptr, *replaced);
      *name = std::move(candidate); // no allocation once the file exists
      *pending = std::move(noted);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}
