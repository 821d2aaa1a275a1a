#include "lummsh/io/file_names.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/rmf/rmf.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <sys/stat.h>

bool FileNameHolds(const std::string &path, const char *text) {
  return strstr(RmfBaseName(path.c_str()), text) != nullptr;
}

std::string CutFileNameAt(const std::string &path, const char *text) {
  size_t start = static_cast<size_t>(RmfBaseName(path.c_str()) - path.c_str());
  size_t at = path.find(text, start);
  return at == std::string::npos ? path : path.substr(0, at);
}

int64_t OpenFirstReadable(const std::vector<std::string> &candidates, const char *role, int *version,
                          int *dim, std::string *opened, bool *unreadable, LumStatus *status) {
  *unreadable = false;
  for (const std::string &candidate : candidates) {
    RmfOpenError error;
    if (int64_t file = RmfOpenForReading(candidate.c_str(), version, dim, &error)) {
      *opened = candidate;
      return file;
    }
    // A name without extension, or a file that does not exist, is missing; any other failure is a file that
    // exists and cannot be opened (for want of permission) or read: the first one is reported.
    const bool notOpened = error.code == -8 || error.code == -13;
    const bool missing = error.code == -5 || (notOpened && lum_NameMissing(error.systemError));
    if (missing || *unreadable) continue;
    *unreadable = true;
    const std::string shown = lum_ShownName(candidate);
    if (notOpened)
      lum_SetStatus(
          status, "%s\n",
          lum_FileFailure(("Cannot open " + std::string(role) + " file").c_str(), shown, error.systemError)
              .c_str());
    else if (error.keyword > 0)
      lum_SetStatus(status, "Error while reading %s file %s: %s (keyword %s)\n", role, shown.c_str(),
                    RmfErrorText(error.code), RmfKeywordTable[error.keyword][0]);
    else
      lum_SetStatus(status, "Error while reading %s file %s: %s\n", role, shown.c_str(),
                    RmfErrorText(error.code));
  }
  return 0;
}

void SetKeywordReadError(LumStatus *status, int64_t file, int code, const char *role, const char *name) {
  char number[RMF_REFUSED_NUMBER_TEXT];
  int64_t line = 0;
  if (RmfGetRefusedNumber(file, &line, number, sizeof number))
    lum_SetStatus(status, "Error while reading %s in %s file %s: record %" PRId64 " holds \"%s\", %s\n",
                  RmfKeywordTable[code][0], role, name, line, number, RmfErrorText(RmfGetLastError(file)));
  else if (RmfGetLastError(file) == -48) // the file shrank while it was read
    lum_SetStatus(status, "Error while reading %s in %s file %s: %s\n", RmfKeywordTable[code][0], role, name,
                  RmfErrorText(-48));
  else
    lum_SetStatus(status, "Error while reading %s in %s file %s\n", RmfKeywordTable[code][0], role, name);
}

bool FileHoldsKeywords(int64_t file) {
  for (int code = 1; code < RmfNbrKwd; code++)
    if (RmfGetKeywordSections(file, code) > 0) return true;
  return false;
}

void WarnOfOpenedFile(int64_t file, const std::string &opened) {
  const std::string name = lum_ShownName(opened);
  if (!RmfGetKeywordLines(file, RmfEnd))
    lum_Printf("  %%%% WARNING: no End keyword in %s: the file may be truncated\n", name.c_str());
  for (int code = 1; code < RmfNbrKwd; code++) {
    const int sections = RmfGetKeywordSections(file, code);
    if (sections > 1 && !RmfIsEntityKeyword(code) && RmfKeywordTable[code][2][0])
      lum_Printf("  %%%% WARNING: %s appears %d times in %s: its last section replaces the others\n",
                 RmfKeywordTable[code][0], sections, name.c_str());
  }
}

int64_t OpenForWriting(const char *name, const char *role, int version, int dim, LumStatus *status) {
  // In ASCII, versions 2 and 3 differ in nothing but the number: both hold 32-bit counts and indices (the
  // wider positions of version 3 exist only in binary files). Version 2 is written, which more readers
  // accept (Gmsh refuses an ASCII version 3); binary files keep the version asked for.
  const char *base = RmfBaseName(name);
  const bool ascii = !strstr(base, ".meshb") && (strstr(base, ".mesh") || !strstr(base, ".solb"));
  if (ascii && version == 3) version = 2;
  RmfOpenError error;
  int64_t file = RmfOpenForWriting(name, version, dim, &error);
  if (!file) {
    const int reason = error.code == -7 ? LUM_NOT_REGULAR_FILE : error.systemError;
    const std::string words = "Cannot open " + std::string(role) + " file";
    lum_SetStatus(status, "%s\n", lum_FileFailure(words.c_str(), name, reason).c_str());
    errno = reason;
  }
  return file;
}

bool OutputReplacesInput(const std::string &output, const std::string &input) {
  struct stat written, read;
  if (stat(output.c_str(), &written) != 0 || stat(input.c_str(), &read) != 0) return false;
  // A file that shows a different inode number under each spelling of its name (FAT through FUSE) is known
  // by its names: in a folder that ignores case, names that differ only in case are one name.
  if (written.st_dev != read.st_dev || written.st_ino != read.st_ino)
    return lum_OneFileInTwoCases(output, input);
  return written.st_nlink <= 1 || lum_OutputEntry(output) == lum_OutputEntry(input);
}

bool OutputOverwritesInput(const std::string &output, const std::vector<std::string> &inputs) {
  for (const std::string &input : inputs)
    if (OutputReplacesInput(output, input)) {
      lum_Printf("  ERROR: the output %s would overwrite the input %s \n", output.c_str(), input.c_str());
      return true;
    }
  return false;
}

int lum_SameFile(const char *a, const char *b) {
  struct stat first, second;
  if (!a || !b || stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino ? 1 : 0;
}
