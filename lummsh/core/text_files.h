// Text files named by users: lists, state, parameter and plane files, and the tables the tools write.
//
// Reading: only regular files are opened. A FIFO would block the program until a writer comes, a device
// never ends, and a folder reads as nothing; each is refused with a message naming it. Lines are read with a
// bound on their length, so that a file without line ends (a disk image, a file of NUL bytes) costs no more
// memory than the bound.
//
// Writing: the text goes to a temporary file beside the target ("<target>.XXXXXX", or ".lumXXXXXX" when
// that would be too long; with the permission bits, owner and group of the file it replaces from its
// creation) and is renamed over the target only when every write and the close succeeded. A folder where no
// file can be created makes the write fail and leaves the old file as it was; the file is never truncated in
// place. A target reached through symbolic links is written where they lead (lum_OutputPlacement), the
// links kept. A failure keeps its reason, for the message that names the file.
#pragma once

#include "lummsh/core/pending_files.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// Longest line of a text list (names of meshes, solutions, states and images) and most lines of one list.
constexpr size_t LUM_MAX_LIST_LINE = 1 << 16;
constexpr size_t LUM_MAX_LIST_LINES = 1 << 20;

struct LumTextFileCloser {
  void operator()(FILE *file) const { fclose(file); }
};
using LumTextFile = std::unique_ptr<FILE, LumTextFileCloser>;

// Opens `name` for reading when it is a regular file. A folder prints "  ## ERROR: <name> is a directory",
// any other kind "  ## ERROR: <name> is not a regular file", a file that cannot be opened "  ## ERROR: cannot
// open <name>: <the system's reason>" ("Permission denied"); a name that does not exist prints nothing
// (callers have their own message). Null on failure.
FILE *lum_OpenTextFile(const char *name);
// The same check for a name that is about to be opened by other means: true for a regular file and for a name
// that does not exist (its opener reports that); false, with the message above, otherwise.
bool lum_TextFileAcceptable(const char *name);

// Longest word of the plane files the tools read.
constexpr size_t LUM_MAX_TEXT_WORD = 255;

enum class LumLineRead {
  Line,    // a line (or a word) was read, its line end removed
  End,     // nothing left
  TooLong, // longer than the bound: the file is read no further (later reads give End)
};
// Reads one line of at most `maxLength` characters into `line`.
LumLineRead lum_ReadTextLine(FILE *file, std::string &line, size_t maxLength = LUM_MAX_LIST_LINE);
// Skips white space and reads the next word of at most `maxLength` characters; `atEnd` tells whether the
// file ended right after it.
LumLineRead lum_ReadTextWord(FILE *file, std::string &word, size_t maxLength, bool *atEnd);

// A text file written under a temporary name and renamed over its target by commit().
class LumReplacingFile {
public:
  explicit LumReplacingFile(const char *target);
  ~LumReplacingFile(); // an uncommitted file is removed
  LumReplacingFile(const LumReplacingFile &) = delete;
  LumReplacingFile &operator=(const LumReplacingFile &) = delete;

  // The stream to write to; null when no temporary file could be created (or the target is not a regular
  // file, or a link that leads to no file that can be made).
  FILE *get() const { return file_; }
  // Writes to the stream; false when the file is not open or the write failed (the reason is kept).
  bool print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  bool vprint(const char *format, va_list args);
  // Closes the temporary file and renames it over the target; false (and the target untouched) when a write,
  // the close or the rename failed.
  bool commit();
  // Why the file could not be opened, written, closed or renamed: an errno value, LUM_NOT_REGULAR_FILE, or
  // 0 (no failure, or none the system explained); for lum_FileFailure.
  int error() const { return error_; }

private:
  FILE *file_ = nullptr;
  int error_ = 0;
  std::string target_, temporary_;
  LumPendingName pending_; // the temporary name, removed by a signal that ends the process
};
