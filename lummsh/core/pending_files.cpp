#include "lummsh/core/pending_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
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
  std::atomic_thread_fence(std::memory_order_release);
  slot.used.store(text != nullptr, std::memory_order_relaxed);
  size_t k = 0;
  if (text)
    for (; text[k]; k++) slot.name[k].store(text[k], std::memory_order_relaxed);
  slot.name[k].store('\0', std::memory_order_relaxed);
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

constexpr int HELD_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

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
      while (n + 1 < NAME_BYTES && (name[n] = slot.name[n].load(std::memory_order_relaxed)) != '\0') n++;
      name[n] = '\0';
      std::atomic_thread_fence(std::memory_order_acquire);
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
  sigemptyset(&held);
  for (int signal : HELD_SIGNALS) sigaddset(&held, signal);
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

size_t lum_FileNameMax(const std::string &folder) {
  const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : static_cast<size_t>(NAME_MAX);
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
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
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
      if (replaced) fchmod(fd, mode);
      *name = std::move(candidate); // no allocation once the file exists
      *pending = std::move(noted);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}
