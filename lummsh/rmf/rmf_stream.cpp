#include "lummsh/rmf/rmf_stream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t WINDOW = size_t(1) << 20;
// Longest number text parsed (scanf accepts longer ones, no file of this format holds them).
constexpr size_t NUMBER_WINDOW = 512;

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool writeAll(int fd, const char *data, size_t bytes) {
  while (bytes > 0) {
    ssize_t done = ::write(fd, data, bytes);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    bytes -= static_cast<size_t>(done);
  }
  return true;
}

// Creates "<target>.XXXXXX" (six random letters and digits) in the target's directory, exclusively, with
// mode 0666 less the umask; -1 when no name could be created.
int createTemporary(const std::string &target, std::string *temporary) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t seed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                  (static_cast<uint64_t>(getpid()) << 16) ^ reinterpret_cast<uintptr_t>(temporary);
  for (uint64_t attempt = 1; attempt <= 100; attempt++) {
    uint64_t x = seed + 0x9E3779B97F4A7C15ull * attempt;
    std::string name = target + ".";
    for (int k = 0; k < 6; k++) {
      x ^= x >> 29;
      x *= 0xBF58476D1CE4E5B9ull;
      name += letters[x % 62];
    }
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *temporary = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

template <typename T> bool parseFallback(const char *first, const char *last, T *value, size_t *used) {
  // Forms std::from_chars leaves to strtod: hexadecimal reals, and values beyond the type's range, which
  // scanf turns into infinities, zeros or subnormals.
  char text[NUMBER_WINDOW + 1];
  size_t n = 0;
  while (first + n < last && n < NUMBER_WINDOW && !isSpace(first[n])) {
    text[n] = first[n];
    n++;
  }
  text[n] = 0;
  char *stop = nullptr;
  if constexpr (sizeof(T) == sizeof(float))
    *value = strtof(text, &stop);
  else
    *value = strtod(text, &stop);
  *used = static_cast<size_t>(stop - text);
  return *used > 0;
}

} // namespace

RmfStream::~RmfStream() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str()); // a write never closed: nothing of it stays
}

bool RmfStream::openRead(const char *name) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is checked before anything is read.
  int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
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
  std::string target = name;
  struct stat info;
  bool exists = stat(name, &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    notRegular_ = true;
    return false;
  }
  // An existing file reached through symbolic links is replaced where it lies, the links kept.
  if (exists) {
    if (char *resolved = realpath(name, nullptr)) {
      target = resolved;
      free(resolved);
    }
  }
  // Without a folder where the temporary file can be made the write fails: truncating the old file in place
  // would destroy it whenever the write then fails.
  int fd = createTemporary(target, &temporary_);
  if (fd < 0) return false;
  // The new file keeps the mode of the one it replaces (a new one has 0666 less the umask, as open gives).
  if (exists) fchmod(fd, info.st_mode & 07777);
  target_ = target;
  fd_ = fd;
  writing_ = true;
  buffer_.assign(WINDOW, 0);
  return true;
}

bool RmfStream::close() {
  if (fd_ < 0) return false;
  bool ok = writing_ ? flush() : true;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  ok = ok && !failed_;
  if (!temporary_.empty()) {
    if (ok && !abandoned_ && rename(temporary_.c_str(), target_.c_str()) == 0) {
      temporary_.clear();
    } else {
      unlink(temporary_.c_str());
      temporary_.clear();
      ok = false;
    }
  }
  return ok;
}

int64_t RmfStream::tell() const {
  return bufferStart_ + static_cast<int64_t>(writing_ ? end_ : pos_);
}

bool RmfStream::seek(int64_t position) {
  if (position < 0 || fd_ < 0) return false;
  if (writing_) {
    if (!flush() || lseek(fd_, position, SEEK_SET) != position) return false;
    bufferStart_ = position;
    return true;
  }
  if (position >= bufferStart_ && position <= bufferStart_ + static_cast<int64_t>(end_)) {
    pos_ = static_cast<size_t>(position - bufferStart_);
  } else {
    bufferStart_ = position;
    pos_ = end_ = 0;
  }
  eof_ = false;
  lineStart_ = position == 0;
  return true;
}

bool RmfStream::fill(size_t wanted) {
  if (end_ - pos_ >= wanted) return true;
  if (eof_) return false;
  if (pos_ > 0) {
    memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    bufferStart_ += static_cast<int64_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  while (end_ < buffer_.size()) {
    ssize_t got =
        pread(fd_, buffer_.data() + end_, buffer_.size() - end_, bufferStart_ + static_cast<int64_t>(end_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(got);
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
    if (c == '\n') lineStart_ = true;
    pos_++;
  }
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
    const void *newline = memchr(buffer_.data() + pos_, '\n', end_ - pos_);
    if (newline) {
      pos_ = static_cast<size_t>(static_cast<const char *>(newline) - buffer_.data()) + 1;
      lineStart_ = true;
      return;
    }
    pos_ = end_;
  }
}

template <typename T> bool RmfStream::readNumber(T *value) {
  if (!skipSpace()) return false;
  lineStart_ = false;
  fill(NUMBER_WINDOW);
  const char *first = buffer_.data() + pos_, *last = buffer_.data() + end_;
  const char *start = first;
  if (start < last && *start == '+' && start + 1 < last && *(start + 1) != '-') start++;
  T parsed{};
  auto [stop, error] = std::from_chars(start, last, parsed);
  size_t used = static_cast<size_t>(stop - first);
  if (error != std::errc()) {
    if constexpr (std::is_floating_point_v<T>) {
      if (!parseFallback(first, last, &parsed, &used)) return false;
    } else {
      return false;
    }
  }
  if (first + used == last && !eof_) return false; // longer than any number of a file
  *value = parsed;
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

bool RmfStream::readRestOfLine(char *text, size_t capacity) {
  while ((pos_ < end_ || fill(1)) && (buffer_[pos_] == ' ' || buffer_[pos_] == '\t')) pos_++;
  if (pos_ == end_ && !fill(1)) return false;
  size_t n = 0;
  bool ended = false;
  while (!ended && n + 1 < capacity && (pos_ < end_ || fill(1))) {
    char c = buffer_[pos_++];
    text[n++] = c;
    ended = c == '\n';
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
    if (!failed_ && !writeAll(fd_, buffer_.data(), end_)) failed_ = true;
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
    if (!writeAll(fd_, static_cast<const char *>(source), bytes)) return !(failed_ = true);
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
  if (!flush()) return false;
  const char *data = static_cast<const char *>(source);
  while (bytes > 0) {
    ssize_t done = pwrite(fd_, data, bytes, position);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return !(failed_ = true);
    data += done;
    bytes -= static_cast<size_t>(done);
    position += done;
  }
  return true;
}
