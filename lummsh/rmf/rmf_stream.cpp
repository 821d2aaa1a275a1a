#include "lummsh/rmf/rmf_stream.h"

#include "lummsh/rmf/rmf_ascii.h"
#include "lummsh/rmf/rmf_file.h"

#include "lummsh/core/core.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> mappedReads{true};

// A file that shrinks while it is mapped (another program rewriting it in place) makes the pages past its
// new end raise SIGBUS when they are read. While mappings are held, a handler turns the rest of a mapping
// hit so into zeros, which no read takes for data, and marks it cut; the read then fails with a message.
// Faults at other addresses go to the handler that was there before.
constexpr int MAPPING_SLOTS = 64; // files mapped at once; more are read through the window
struct MappingSlot {
  std::atomic<char *> begin{nullptr};
  std::atomic<size_t> size{0};
  std::atomic<bool> cut{false};
};
MappingSlot mappingSlots[MAPPING_SLOTS];
std::mutex mappingLock; // guards the handler's installation and the claiming of slots
int mappingsHeld = 0;
struct sigaction previousBusAction;

void onBusError(int signal, siginfo_t *info, void *context) {
  char *address = static_cast<char *>(info->si_addr);
  for (MappingSlot &slot : mappingSlots) {
    char *begin = slot.begin.load();
    const size_t size = slot.size.load();
    if (!begin || address < begin || address >= begin + size) continue;
    const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    char *page = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(address) & ~(pageSize - 1));
    mmap(page, static_cast<size_t>(begin + size - page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
         -1, 0);
    slot.cut = true;
    return;
  }
  if (previousBusAction.sa_flags & SA_SIGINFO) {
    previousBusAction.sa_sigaction(signal, info, context);
  } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(signal);
  } else {
    ::signal(SIGBUS, SIG_DFL); // the fault happens again on return and ends the process as it would have
  }
}

// A slot for a new mapping (the handler installed with the first), or -1 when none is free.
int claimMappingSlot(char *begin, size_t size) {
  std::lock_guard<std::mutex> lock(mappingLock);
  for (int k = 0; k < MAPPING_SLOTS; k++) {
    if (mappingSlots[k].begin.load()) continue;
    if (mappingsHeld++ == 0) {
      struct sigaction action {};
      action.sa_sigaction = onBusError;
      action.sa_flags = SA_SIGINFO;
      sigemptyset(&action.sa_mask);
      sigaction(SIGBUS, &action, &previousBusAction);
    }
    mappingSlots[k].cut = false;
    mappingSlots[k].size = size;
    mappingSlots[k].begin = begin;
    return k;
  }
  return -1;
}

void releaseMappingSlot(int k) {
  std::lock_guard<std::mutex> lock(mappingLock);
  mappingSlots[k].begin = nullptr;
  mappingSlots[k].size = 0;
  if (--mappingsHeld == 0) sigaction(SIGBUS, &previousBusAction, nullptr);
}

constexpr size_t WINDOW = size_t(1) << 20;
// The first read after a seek out of the window: a scan that looks at a few bytes here and there reads no
// more; the reads double while the stream goes on from there, up to the window.
constexpr size_t SEEK_READ = size_t(1) << 12;
// The bytes before the position that a refill of a full window keeps.
constexpr size_t KEEP_BEHIND = WINDOW / 2;
constexpr size_t NUMBER_WINDOW = RMF_NUMBER_WINDOW;

bool isSpace(char c) {
  return RmfIsSpace(c);
}

// False with errno set when a write fails.
bool writeAll(int fd, const char *data, size_t bytes) {
  while (bytes > 0) {
    ssize_t done = ::write(fd, data, bytes);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    data += done;
    bytes -= static_cast<size_t>(done);
  }
  return true;
}

} // namespace

void RmfAllowMappedReads(bool allow) {
  mappedReads = allow;
}

RmfStream::~RmfStream() {
  unmap();
  if (fd_ < 0) return;
  ::close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str()); // a write never closed: nothing of it stays
}

bool RmfStream::openRead(const char *name) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is checked before anything is read.
  int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    notRegular_ = true;
    ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  writing_ = false;
  size_ = info.st_size;
  // The window need not outgrow the file (small files are opened often, by tools and tests).
  buffer_.resize(static_cast<size_t>(std::min<int64_t>(WINDOW, size_ + NUMBER_WINDOW)));
  return true;
}

bool RmfStream::openWrite(const char *name) {
  std::string target;
  struct stat info;
  bool exists = stat(name, &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    notRegular_ = true;
    return false;
  }
  // A file reached through symbolic links is written where they lead, the links kept.
  if ((error_ = lum_OutputPlacement(name, &target)) != 0) return false;
  // Without a folder where the temporary file can be made the write fails: truncating the old file in place
  // would destroy it whenever the write then fails. The new file has the mode, owner and group of the one it
  // replaces from the start (a new one has 0666 less the umask, as open gives).
  int fd = lum_CreateFileBeside(target, exists ? &info : nullptr, &temporary_, &pending_);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  target_ = target;
  fd_ = fd;
  writing_ = true;
  buffer_.assign(WINDOW, 0);
  return true;
}

const char *RmfStream::mapped() {
  if (!mapTried_ && fd_ >= 0 && !writing_ && size_ > 0 && mappedReads) {
    mapTried_ = true;
    void *data = mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (data != MAP_FAILED) {
      mappingSlot_ = claimMappingSlot(static_cast<char *>(data), static_cast<size_t>(size_));
      if (mappingSlot_ >= 0)
        mapping_ = data;
      else
        munmap(data, static_cast<size_t>(size_));
    }
  }
  return static_cast<const char *>(mapping_);
}

bool RmfStream::shrank() const {
  if (!mapping_) return false;
  struct stat info;
  return mappingSlots[mappingSlot_].cut.load() || (fstat(fd_, &info) == 0 && info.st_size < size_);
}

void RmfStream::unmap() {
  if (!mapping_) return;
  munmap(mapping_, static_cast<size_t>(size_));
  releaseMappingSlot(mappingSlot_);
  mapping_ = nullptr;
}

bool RmfStream::close() {
  unmap();
  if (fd_ < 0) return false;
  bool ok = writing_ ? flush() && writePatches() : true;
  patches_.clear();
  if (::close(fd_) != 0) ok = fail(errno);
  fd_ = -1;
  ok = ok && !failed_;
  if (!temporary_.empty()) {
    if (ok && !abandoned_ && (rename(temporary_.c_str(), target_.c_str()) == 0 || fail(errno))) {
      temporary_.clear();
    } else {
      unlink(temporary_.c_str());
      temporary_.clear();
      ok = false;
    }
    pending_.forget();
  }
  return ok;
}

bool RmfStream::fail(int error) {
  if (!error_) error_ = error;
  failed_ = true;
  return false;
}

int64_t RmfStream::tell() const {
  return bufferStart_ + static_cast<int64_t>(writing_ ? end_ : pos_);
}

bool RmfStream::seek(int64_t position) {
  if (position < 0 || fd_ < 0) return false;
  if (writing_) {
    if (!flush()) return false;
    if (lseek(fd_, position, SEEK_SET) != position) return fail(errno);
    bufferStart_ = position;
    return true;
  }
  if (!holds(position) && !endsJustBefore(position)) {
    // Out of the window: the one kept aside is taken when it serves, and this one is kept aside in its place.
    swapWindows();
    if (buffer_.empty()) {
      // The first window kept aside: another of the same size, from the position.
      buffer_.resize(spare_.buffer.size());
      bufferStart_ = position;
      pos_ = end_ = 0;
      readAhead_ = SEEK_READ;
    }
  }
  if (endsJustBefore(position)) {
    // A step a little past the bytes held reads on to it, as a reset would read as much: the window keeps
    // the bytes before it for a step back.
    const int64_t held = bufferStart_ + static_cast<int64_t>(end_);
    pos_ = end_;
    fill(static_cast<size_t>(position - held));
  }
  if (holds(position)) {
    pos_ = static_cast<size_t>(position - bufferStart_);
  } else {
    bufferStart_ = position;
    pos_ = end_ = 0;
    readAhead_ = SEEK_READ;
  }
  eof_ = false;
  lineStart_ = position == 0;
  return true;
}

bool RmfStream::holds(int64_t position) const {
  return position >= bufferStart_ && position <= bufferStart_ + static_cast<int64_t>(end_);
}

bool RmfStream::endsJustBefore(int64_t position) const {
  const int64_t held = bufferStart_ + static_cast<int64_t>(end_);
  return position > held && position - held < static_cast<int64_t>(SEEK_READ);
}

void RmfStream::swapWindows() {
  std::swap(buffer_, spare_.buffer);
  std::swap(bufferStart_, spare_.start);
  std::swap(pos_, spare_.pos);
  std::swap(end_, spare_.end);
  std::swap(readAhead_, spare_.readAhead);
  std::swap(eof_, spare_.eof);
}

bool RmfStream::fill(size_t wanted) {
  if (end_ - pos_ >= wanted) return true;
  if (eof_) return false;
  const size_t held = end_ - pos_;
  if (buffer_.size() - end_ < wanted - held) {
    // Room is made only when the window is full, and the bytes read last before the position stay in it: a
    // scan that steps back a little (to a keyword whose count did not match) finds them without a read.
    size_t keep = std::min(pos_, KEEP_BEHIND);
    if (buffer_.size() < wanted + keep) keep = 0;
    const size_t from = pos_ - keep;
    if (from > 0) {
      memmove(buffer_.data(), buffer_.data() + from, end_ - from);
      bufferStart_ += static_cast<int64_t>(from);
      end_ -= from;
      pos_ = keep;
    }
    if (buffer_.size() < wanted) buffer_.resize(wanted);
  }
  while (end_ < buffer_.size()) {
    const size_t ask = std::min(buffer_.size() - end_, std::max(readAhead_, wanted));
    ssize_t got = pread(fd_, buffer_.data() + end_, ask, bufferStart_ + static_cast<int64_t>(end_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(got);
    readAhead_ = std::min(2 * readAhead_, WINDOW);
    if (end_ - pos_ >= wanted) break;
  }
  return end_ - pos_ >= wanted;
}

size_t RmfStream::read(void *destination, size_t bytes) {
  if (bytes == 0) return 0;
  char *out = static_cast<char *>(destination);
  size_t done = 0;
  size_t held = std::min(bytes, end_ - pos_);
  memcpy(out, buffer_.data() + pos_, held);
  pos_ += held;
  done = held;
  if (done == bytes) return done;
  if (bytes - done >= WINDOW / 2) {
    // Large reads go straight to the caller's memory.
    int64_t at = tell();
    while (done < bytes) {
      ssize_t got = pread(fd_, out + done, bytes - done, at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
      at += got;
    }
    bufferStart_ = at;
    pos_ = end_ = 0;
    eof_ = false;
    return done;
  }
  if (fill(bytes - done) || end_ > pos_) {
    held = std::min(bytes - done, end_ - pos_);
    memcpy(out + done, buffer_.data() + pos_, held);
    pos_ += held;
    done += held;
  }
  return done;
}

bool RmfStream::skipSpace() {
  for (;;) {
    if (pos_ == end_ && !fill(1)) return false;
    char c = buffer_[pos_];
    if (!isSpace(c)) return true;
    if (c == '\n' || c == '\r') lineStart_ = true;
    pos_++;
  }
}

bool RmfStream::skipSpaceAndComments() {
  while (skipSpace()) {
    if (buffer_[pos_] != '#') return true;
    skipLine();
  }
  return false;
}

int RmfStream::peek() {
  if (pos_ == end_ && !fill(1)) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool RmfStream::readToken(char *text, size_t capacity) {
  if (!skipSpace()) return false;
  lineStart_ = false;
  size_t n = 0;
  bool fits = true;
  while ((pos_ < end_ || fill(1)) && !isSpace(buffer_[pos_])) {
    if (n + 1 < capacity)
      text[n++] = buffer_[pos_];
    else
      fits = false;
    pos_++;
  }
  text[fits ? n : 0] = 0;
  return fits;
}

void RmfStream::skipLine() {
  for (;;) {
    if (pos_ == end_ && !fill(1)) return;
    // The first LF, then a CR before it (a lone CR ends a line too): two library scans, the second of which
    // finds nothing in an LF file.
    const char *from = buffer_.data() + pos_, *to = buffer_.data() + end_;
    const char *newline = static_cast<const char *>(memchr(from, '\n', static_cast<size_t>(to - from)));
    const char *searched = newline ? newline : to;
    const char *cr = static_cast<const char *>(memchr(from, '\r', static_cast<size_t>(searched - from)));
    const char *lineEnd = cr ? cr : searched;
    if (lineEnd != to) {
      pos_ = static_cast<size_t>(lineEnd - buffer_.data()) + 1;
      lineStart_ = true;
      return;
    }
    pos_ = end_;
  }
}

template <typename T> bool RmfStream::readNumber(T *value) {
  if (!skipSpace()) return false;
  numberStart_ = bufferStart_ + static_cast<int64_t>(pos_); // reading: tell() without its branch
  lineStart_ = false;
  fill(NUMBER_WINDOW);
  size_t used = 0;
  if (!RmfParseNumber(buffer_.data() + pos_, buffer_.data() + end_, eof_, value, &used)) return false;
  pos_ += used;
  return true;
}

bool RmfStream::readInt(int32_t *value) {
  return readNumber(value);
}
bool RmfStream::readLong(int64_t *value) {
  return readNumber(value);
}
bool RmfStream::readFloat(float *value) {
  return readNumber(value);
}
bool RmfStream::readDouble(double *value) {
  return readNumber(value);
}

bool RmfStream::gluedTextAfterRefill() {
  if (!fill(1)) return false;
  return RmfGluedText(buffer_.data() + pos_, buffer_.data() + end_);
}

bool RmfStream::numberStarts() {
  if (pos_ == end_ && !fill(1)) return false;
  fill(NUMBER_WINDOW);
  return RmfNumberStarts(buffer_.data() + pos_, buffer_.data() + end_, eof_);
}

bool RmfStream::readRestOfLine(char *text, size_t capacity) {
  while ((pos_ < end_ || fill(1)) && (buffer_[pos_] == ' ' || buffer_[pos_] == '\t')) pos_++;
  if (pos_ == end_ && !fill(1)) return false;
  size_t n = 0;
  bool ended = false;
  while (!ended && n + 1 < capacity && (pos_ < end_ || fill(1))) {
    char c = buffer_[pos_++];
    text[n++] = c;
    ended = c == '\n' || (c == '\r' && !((pos_ < end_ || fill(1)) && buffer_[pos_] == '\n'));
  }
  text[n] = 0;
  if (ended)
    lineStart_ = true;
  else
    skipLine();
  return true;
}

bool RmfStream::flush() {
  if (!writing_ || fd_ < 0) return false;
  if (end_ > 0) {
    if (!failed_ && !writeAll(fd_, buffer_.data(), end_)) fail(errno);
    bufferStart_ += static_cast<int64_t>(end_);
    end_ = 0;
  }
  return !failed_;
}

char *RmfStream::reserve(size_t bytes) {
  if (end_ + bytes > buffer_.size()) {
    if (!flush()) return nullptr;
    if (buffer_.size() < bytes) buffer_.resize(bytes);
  }
  return buffer_.data() + end_;
}

bool RmfStream::write(const void *source, size_t bytes) {
  if (failed_ || fd_ < 0) return false;
  if (bytes >= WINDOW) {
    if (!flush()) return false;
    if (!writeAll(fd_, static_cast<const char *>(source), bytes)) return fail(errno);
    bufferStart_ += static_cast<int64_t>(bytes);
    return true;
  }
  char *room = reserve(bytes);
  if (!room) return false;
  memcpy(room, source, bytes);
  end_ += bytes;
  return true;
}

bool RmfStream::writeText(const char *text) {
  return write(text, strlen(text));
}

bool RmfStream::writeInt(int64_t value, char after) {
  char *room = reserve(24);
  if (!room) return false;
  char *stop = std::to_chars(room, room + 23, value).ptr;
  *stop++ = after;
  end_ += static_cast<size_t>(stop - room);
  return true;
}

bool RmfStream::writeReal(double value, int precision, char after) {
  char *room = reserve(40);
  if (!room) return false;
  // The precision form of to_chars is defined as printf's "%.<precision>g" in the "C" locale.
  char *stop = std::to_chars(room, room + 39, value, std::chars_format::general, precision).ptr;
  *stop++ = after;
  end_ += static_cast<size_t>(stop - room);
  return true;
}

bool RmfStream::patch(int64_t position, const void *source, size_t bytes) {
  // What is buffered is written first, so that a write that fails (a full disk) fails here, at the section it
  // ends. The patch itself is written once everything else is (close): some file systems (FAT through FUSE)
  // refuse a write that follows a write before the end.
  if (!flush()) return false;
  patches_.push_back({position, std::string(static_cast<const char *>(source), bytes)});
  return true;
}

bool RmfStream::writePatches() {
  for (const Patch &p : patches_) {
    const char *data = p.bytes.data();
    size_t bytes = p.bytes.size();
    int64_t position = p.position;
    while (bytes > 0) {
      ssize_t done = pwrite(fd_, data, bytes, position);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return fail(done < 0 ? errno : EIO);
      data += done;
      bytes -= static_cast<size_t>(done);
      position += done;
    }
  }
  patches_.clear();
  return true;
}
