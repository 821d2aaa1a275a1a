// The byte stream under the keyword file library: one file descriptor, read or written, with its own buffer.
//
// Only regular files are opened: a FIFO or a device would block or never end, and is refused (notRegular).
// A file is written under a temporary name in its directory ("name.XXXXXX", or ".lumXXXXXX" when that
// would be too long) and renamed over the name only when everything written reached it; a failed or
// abandoned write removes the temporary file, so a failure never leaves a partial file under the name. The
// temporary file has the permission bits of the file it replaces from its creation, and its name is pending
// (pending_files.h) until it is renamed or removed. A name that is a symbolic link is written through the
// link.
//
// Reading keeps a window of the file in memory, so that ASCII numbers are parsed in place (std::from_chars)
// and binary words come without a system call each; large reads bypass the window, and a seek out of the
// window reads a few kilobytes first, more as the reads go on from there. A refill keeps the half window read
// last before the position, and a seek a little past the bytes held reads on to it: a reader that steps back
// less than that into what it has read (the scan, to the keyword after one whose count did not match) finds
// the bytes held instead of reading them again; the window before the latest seek out of the window is kept
// aside, so that a reader going to and fro between two places farther apart reads neither again. An ASCII
// file may also be mapped whole (`mapped`), for the scan and the block reads of rmf_ascii.h. Writing gathers
// output in a buffer of any size (a line longer than the buffer is written whole), and `patch` rewrites bytes
// already written (the next-section positions of binary files). Every operation reports failure by its
// result; nothing here prints or throws.
#pragma once

#include "lummsh/core/core.h"
#include "lummsh/rmf/rmf_ascii.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RmfStream {
public:
  RmfStream() = default;
  RmfStream(const RmfStream &) = delete;
  RmfStream &operator=(const RmfStream &) = delete;
  ~RmfStream();

  bool openRead(const char *name);
  bool openWrite(const char *name);
  // After a failed open: the name exists but is no regular file.
  bool notRegular() const { return notRegular_; }
  // The system's reason of a failed open (for reading or writing), or of the first failure to write, close or
  // rename a written file (an errno value; 0 when none).
  int systemError() const { return error_; }
  // Writes out what is buffered and closes; false when any of it failed. A written file then takes its
  // name, unless the write failed or was abandoned: the temporary file is removed instead.
  bool close();
  // Makes close() remove what was written instead of keeping it.
  void abandon() { abandoned_ = true; }
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // Size of a file opened for reading (0 when it is no regular file).
  int64_t size() const { return size_; }
  // The whole file opened for reading, mapped in memory until close; null when it cannot be mapped (an empty
  // file, no address space, mapping turned off).
  const char *mapped();
  // The file shrank while it was mapped: what lay past its new end reads as zeros (see rmf_stream.cpp).
  bool shrank() const;

  int64_t tell() const;
  bool seek(int64_t position);
  // Moves back to a place that tell() gave, where atLineStart() said `lineStart` (a seek forgets it).
  bool restore(int64_t position, bool lineStart) {
    if (!seek(position)) return false;
    lineStart_ = lineStart;
    return true;
  }

  // Reading. `read` returns the number of bytes delivered (short at the end of the file).
  size_t read(void *destination, size_t bytes);
  // Skips white space (blank, tab, line ends); false at the end of the file. A line ends at a line feed or
  // at a carriage return that no line feed follows.
  bool skipSpace();
  // skipSpace, and comments as well: a '#' and the rest of its line.
  bool skipSpaceAndComments();
  // After skipSpace: the first character and whether only blanks precede it on its line.
  int peek();
  bool atLineStart() const { return lineStart_; }
  // Reads the next white-space separated token; a token longer than `capacity` - 1 is consumed whole and
  // reported by a false result with an empty text.
  bool readToken(char *text, size_t capacity);
  // Skips the rest of the current line, up to its line end (the carriage return of a CRLF line end
  // included, its line feed left to skipSpace).
  void skipLine();
  // Numbers in the forms of scanf's "%d", "%lld", "%f" and "%lf": white space, an optional sign, digits.
  bool readInt(int32_t *value);
  bool readLong(int64_t *value);
  bool readFloat(float *value);
  bool readDouble(double *value);
  // After a number: whether text is glued to it (RmfGluedText); nothing is consumed.
  bool gluedText() { return pos_ < end_ ? !RmfIsSpace(buffer_[pos_]) : gluedTextAfterRefill(); }
  // Where the number read last begins (its file offset), for the message of a failed read.
  int64_t numberStart() const { return numberStart_; }
  // Whether a number starts at the current position (RmfNumberStarts); nothing is consumed.
  bool numberStarts();
  // The rest of the current line after the blanks that separate it from the previous field, at most
  // capacity - 1 characters with the line end when it fits (a line feed, with the carriage return before
  // it, or a lone carriage return); the remainder of a longer line is skipped. False at the end of the file.
  bool readRestOfLine(char *text, size_t capacity);

  // Writing.
  bool write(const void *source, size_t bytes);
  bool writeText(const char *text);
  bool writeInt(int64_t value, char after);
  bool writeReal(double value, int precision, char after); // "%.<precision>g" followed by `after`
  bool flush();
  // Rewrites `bytes` at `position`, before the end written so far: what is buffered is written now, the
  // patch by close(), after everything else.
  bool patch(int64_t position, const void *source, size_t bytes);

private:
  bool fill(size_t wanted); // makes at least `wanted` bytes available unless the file ends
  template <typename T> bool readNumber(T *value);
  char *reserve(size_t bytes); // room for `bytes` at the end of the write buffer, or null
  bool fail(int error);        // marks the write failed for `error` (the first one kept); false

  void unmap();

  int fd_ = -1;
  void *mapping_ = nullptr;
  int mappingSlot_ = -1;
  bool mapTried_ = false;
  bool writing_ = false;
  bool failed_ = false;
  bool notRegular_ = false;
  bool abandoned_ = false;
  int error_ = 0;
  std::string target_, temporary_; // written file: its name and the name it is written under
  LumPendingName pending_;         // the temporary name, removed by a signal that ends the process
  int64_t size_ = 0;
  std::vector<char> buffer_;
  int64_t bufferStart_ = 0; // file offset of buffer_[0]
  size_t pos_ = 0, end_ = 0;
  size_t readAhead_ = size_t(1) << 20; // the bytes a refill asks for (see fill)
  bool eof_ = false;
  // The window read before the current one, kept aside by a seek out of the current one and taken back by a
  // seek into it: a reader that goes to and fro between two places of the file (the scan, between the
  // keyword it decides and the line it reached, however far apart) reads each of them once. Its buffer is
  // made on the first such seek.
  struct Window {
    std::vector<char> buffer;
    int64_t start = 0;
    size_t pos = 0, end = 0, readAhead = 0;
    bool eof = false;
  };
  Window spare_;
  void swapWindows();
  // Whether the current window holds `position`, or ends a little before it (a seek reads on to it).
  bool holds(int64_t position) const;
  bool endsJustBefore(int64_t position) const;
  bool lineStart_ = true;
  int64_t numberStart_ = 0;

  bool gluedTextAfterRefill();
  bool writePatches(); // the patches of bytes already written, at close

  struct Patch {
    int64_t position;
    std::string bytes;
  };
  std::vector<Patch> patches_;
};
