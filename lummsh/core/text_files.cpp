/*
 * Opens user-named text files for reading only when they are regular files, reads them one bounded
 * line or word at a time, and writes replacement files through LumReplacingFile. The reader
 * refuses folders, FIFOs and devices before any read that could block. The line and word readers
 * stop at the bound and jump to the file's end, so a file without line ends is never held whole. A
 * LumReplacingFile is constructed and written with print or vprint, then commit() closes it and
 * renames the temporary over the target. Destroying one without a successful commit deletes the
 * temporary.
 */
#include "lummsh/core/text_files.h"

#include "lummsh/core/pending_files.h"
#include "lummsh/core/status.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// `info` comes from fstat or stat: a folder gets its own wording, and every other kind gets the
// generic one.
void reportKind(const char *name, const struct stat &info) {
  if (S_ISDIR(info.st_mode))
    lum_Printf("  ## ERROR: %s is a directory\n", name);
  else
    lum_Printf("  ## ERROR: %s is not a regular file\n", name);
}
} // namespace

FILE *lum_OpenTextFile(const char *name) {
  if (!name) return nullptr;
  // Without O_NONBLOCK, opening a FIFO waits for a writer: the kind is checked on the open descriptor first.
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (!lum_NameMissing(errno))
      lum_Printf("%s\n", lum_FileFailure("  ## ERROR: cannot open", name, errno).c_str());
    return nullptr;
  }
  // The zero start means a failing fstat leaves st_mode 0, which is reported as not a regular
  // file.
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reportKind(name, info);
    ::close(fd);
    return nullptr;
  }
  // The file is known to be regular here, so blocking mode is restored before the stream takes the
  // descriptor. When fdopen fails no FILE owns the descriptor, so it is closed here.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *file = fdopen(fd, "r");
  if (!file) ::close(fd);
  return file;
}

bool lum_TextFileAcceptable(const char *name) {
  struct stat info;
  // A name that stat cannot reach passes, because the caller's own opener reports missing or
  // unreadable names.
  if (!name || stat(name, &info) != 0 || S_ISREG(info.st_mode)) return true;
  reportKind(name, info);
  return false;
}

namespace {
// The rest of an over-long line or word is never read: the stream is left at the end of the file.
LumLineRead refuseRest(FILE *file) {
  // Seeking to the end and reading once leaves the stream at end of file, so later reads return
  // End.
  fseek(file, 0, SEEK_END);
  getc(file);
  return LumLineRead::TooLong;
}

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

LumLineRead lum_ReadTextLine(FILE *file, std::string &line, size_t maxLength) {
  line.clear();
  int c = getc(file);
  if (c == EOF) return LumLineRead::End;
  for (; c != EOF && c != '\n'; c = getc(file)) {
    // The bound is tested before each append: with maxLength 3, "abc\n" is a Line but "abcd" is
    // TooLong on the d. An empty line gives Line with an empty string, and so does a last line
    // with no line end. A '\r' before '\n' stays in the line.
    if (line.size() >= maxLength) return refuseRest(file);
    line.push_back(static_cast<char>(c));
  }
  return LumLineRead::Line;
}

LumLineRead lum_ReadTextWord(FILE *file, std::string &word, size_t maxLength, bool *atEnd) {
  word.clear();
  *atEnd = false;
  int c;
  // Leading blanks, line ends included, are skipped, so consecutive words may sit on different
  // lines.
  while ((c = getc(file)) != EOF && isBlank(c)) {
  }
  for (; c != EOF && !isBlank(c); c = getc(file)) {
    if (word.size() >= maxLength) {
      word.clear();
      *atEnd = true;
      return refuseRest(file);
    }
    word.push_back(static_cast<char>(c));
  }
  *atEnd = c == EOF;
  // The blank that ended the word is pushed back, which lets atEnd be false here; the next call
  // skips it. When only blanks remain, the word is empty and End comes with atEnd true.
  if (c != EOF) ungetc(c, file);
  return word.empty() ? LumLineRead::End : LumLineRead::Line;
}

LumReplacingFile::LumReplacingFile(const char *target) {
  // A null or empty target gets ENOENT, so lum_FileFailure names a missing file.
  if (!target || !*target) {
    error_ = ENOENT;
    return;
  }
  struct stat info;
  const bool exists = stat(target, &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    error_ = LUM_NOT_REGULAR_FILE;
    return;
  }
  // lum_OutputPlacement resolves the target into target_. A nonzero result is its reason for
  // refusing.
  if (const int refusal = lum_OutputPlacement(target, &target_)) {
    error_ = refusal;
    return;
  }
  std::string name;
  // The existing file's stat is passed on so the temporary can take its permissions, owner and
  // group. pending_ records the temporary name.
  const int fd = lum_CreateFileBeside(target_, exists ? &info : nullptr, &name, &pending_);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  file_ = fdopen(fd, "w");
  if (!file_) {
    error_ = errno;
    ::close(fd);
    // No FILE took the descriptor, so it is closed, the empty temporary is removed and pending_
    // drops it.
    unlink(name.c_str());
    pending_.forget();
    return;
  }
  temporary_ = std::move(name); // no allocation once the file is open
}

LumReplacingFile::~LumReplacingFile() {
  // file_ is still set only if commit() never ran, and temporary_ is non-empty unless the rename
  // succeeded. So any skipped or failed commit deletes the temporary.
  if (file_) fclose(file_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool LumReplacingFile::print(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vprint(format, args);
  va_end(args);
  return ok;
}

bool LumReplacingFile::vprint(const char *format, va_list args) {
  if (!file_) return false;
  const bool ok = vfprintf(file_, format, args) >= 0;
  // Only the first errno is kept, so later writes on a failing stream do not replace it.
  if (!ok && !error_) error_ = errno;
  return ok;
}

bool LumReplacingFile::commit() {
  if (!file_) return false;
  // The first failure is the one reported: a write that failed before gave its reason then.
  auto failed = [this] {
    if (!error_) error_ = errno;
    return false;
  };
  // fflush pushes out buffered text so its failure is caught before the close. ferror then catches
  // an earlier print failure without touching error_.
  bool ok = fflush(file_) == 0 || failed();
  ok = ok && !ferror(file_); // a write failed before: its reason was kept by print()
  // fclose runs even when ok is already false. file_ is cleared so the destructor does not close
  // it again and a second commit() returns false.
  if (fclose(file_) != 0) ok = failed();
  file_ = nullptr;
  // The rename runs only when everything before it succeeded, so a failed write never replaces the
  // target.
  ok = ok && (rename(temporary_.c_str(), target_.c_str()) == 0 || failed());
  if (ok) {
    // Clearing temporary_ and forgetting pending_ stop the destructor and signal handling from
    // acting on the temporary's old name.
    temporary_.clear();
    pending_.forget();
  }
  return ok;
}
