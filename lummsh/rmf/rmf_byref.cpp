/*
 * Wrappers that let callers pass every argument by address reach the keyword file library through
 * these functions. Each one checks its pointers and the keyword code, dereferences them and calls
 * the matching library operation, returning 0 on any rejected input. The open call first trims the
 * blank padding from the name. Keyword info and begin pick the library overload from the keyword's
 * kind and its "hr" tag. Block transfers share one helper that turns the caller's per-field arrays
 * into list-form descriptors.
 */
#include "lummsh/rmf/rmf_byref.h"

#include "lummsh/rmf/rmf_internal.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <cctype>
#include <cstring>

namespace {

// The trimmed name and its terminator must fit in a stack buffer, so names of 1024 characters or
// more after trimming fail.
constexpr int NAME_SIZE = 1024;

bool validCode(const int *code) {
  // Only codes 1 to RmfNbrKwd - 1 pass, which keeps the keyword table and file->keywords lookups
  // in range.
  return code && *code >= 1 && *code < RmfNbrKwd;
}

bool isHr(int code) {
  // The third column of the keyword's table entry selects the overloads that also carry degree and
  // node count.
  return !strcmp(RmfKeywordTable[code][2], "hr");
}

// List-form descriptors of a keyword: one per expanded field, at its own index of the caller's arrays.
template <typename Transfer>
int blockByRef(Transfer transfer, int64_t *handle, int *code, int *first, int *last, int *mapType, int *map,
               int *intFirst, int *intLast, double *realFirst, double *realLast, int *refFirst,
               int *refLast) {
  if (!handle || !validCode(code) || !first || !last || !mapType) return 0;
  RmfFile *file = RmfFileOf(*handle);
  if (!file) return 0;
  const RmfKeywordInfo &info = file->keywords[*code];
  size_t n = static_cast<size_t>(info.fieldCount);
  // A keyword with no fields has nothing to transfer.
  if (n == 0) return 0;
  std::vector<int> types(n), counts(n, 1);
  std::vector<void *> firsts(n), lasts(n);
  for (size_t f = 0; f < n; f++) {
    char letter = info.letters[f];
    if (letter == 'i') {
      types[f] = RmfInt;
      // The reference takes the last field only when that field is an integer. For letters "iiii"
      // with the flag set, fields 0 to 2 go to intFirst + 0..2 and field 3 goes to refFirst.
      bool reference = RmfKeywordRefFlags[*code] && f == n - 1;
      firsts[f] = reference ? static_cast<void *>(refFirst) : static_cast<void *>(intFirst + f);
      lasts[f] = reference ? static_cast<void *>(refLast) : static_cast<void *>(intLast + f);
    } else if (letter == 'r') {
      types[f] = RmfDouble;
      // The real field at index f uses realFirst + f, not the count of earlier reals. For "iir",
      // the real goes to realFirst + 2.
      firsts[f] = realFirst + f;
      lasts[f] = realLast + f;
    } else {
      return 0; // strings have no block form
    }
  }
  // Every count is 1, so each descriptor moves one value per line.
  return transfer(*handle, *code, *first, *last, *mapType, map, nullptr, RmfArgList, types.data(),
                  counts.data(), firsts.data(), lasts.data());
}

} // namespace

int64_t RmfOpenFileByRef(const char *name, int *mode, int *version, int *dimension, int nameLength) {
  if (!name || !mode || !version || !dimension || nameLength < 1) return 0;
  int length = nameLength;
  while (length > 0 && isspace(static_cast<unsigned char>(name[length - 1]))) length--;
  if (length >= NAME_SIZE) return 0;
  char trimmed[NAME_SIZE];
  memcpy(trimmed, name, static_cast<size_t>(length));
  trimmed[length] = 0;
  // Reading fills version and dimension through their addresses, while writing passes their
  // values.
  if (*mode == RmfRead) return RmfOpenFile(trimmed, RmfRead, version, dimension);
  return RmfOpenFile(trimmed, RmfWrite, *version, *dimension);
}

int RmfCloseFileByRef(int64_t *handle) {
  return handle ? RmfCloseFile(*handle) : 0;
}

int RmfSeekKeywordByRef(int64_t *handle, int *code) {
  return handle && validCode(code) ? RmfSeekKeyword(*handle, *code) : 0;
}

int64_t RmfGetKeywordInfoByRef(int64_t *handle, int *code, int *nbrTyp, int *solSiz, int *fieldTypes,
                               int *degree, int *nbrNod) {
  if (!handle || !validCode(code)) return 0;
  // Non-solution keywords return only their line count, and the type and size addresses are left
  // untouched.
  if (RmfKeywordKindOf(*code) != RmfKindSolution) return RmfGetKeywordLines(*handle, *code);
  if (isHr(*code)) return RmfGetKeywordInfo(*handle, *code, nbrTyp, solSiz, fieldTypes, degree, nbrNod);
  return RmfGetKeywordInfo(*handle, *code, nbrTyp, solSiz, fieldTypes);
}

int RmfBeginKeywordByRef(int64_t *handle, int *code, int *count, int *nbrTyp, int *fieldTypes, int *degree,
                         int *nbrNod) {
  if (!handle || !validCode(code) || !count) return 0;
  // The caller's int count is widened to the library's 64-bit line count.
  int64_t lines = *count;
  if (RmfKeywordKindOf(*code) != RmfKindSolution) return RmfBeginKeyword(*handle, *code, lines);
  // Each further pointer is checked only on the path that dereferences it.
  if (!nbrTyp) return 0;
  if (!isHr(*code)) return RmfBeginKeyword(*handle, *code, lines, *nbrTyp, fieldTypes);
  if (!degree || !nbrNod) return 0;
  return RmfBeginKeyword(*handle, *code, lines, *nbrTyp, fieldTypes, *degree, *nbrNod);
}

int RmfSetNodesOrderingByRef(int64_t *handle, int *code, int *systemOrder, int *fileOrder) {
  return handle && code ? RmfSetNodesOrdering(*handle, *code, systemOrder, fileOrder) : 0;
}

int RmfReadLineByRef(int64_t *handle, int *code, int *ints, double *reals, int *reference) {
  // The code is passed negated.
  return handle && validCode(code) ? RmfReadLine(*handle, -*code, ints, reals, reference) : 0;
}

int RmfWriteLineByRef(int64_t *handle, int *code, int *ints, double *reals, int *reference) {
  return handle && validCode(code) ? RmfWriteLine(*handle, -*code, ints, reals, reference) : 0;
}

int RmfReadBlockByRef(int64_t *handle, int *code, int *first, int *last, int *mapType, int *map,
                      int *intFirst, int *intLast, double *realFirst, double *realLast, int *refFirst,
                      int *refLast) {
  return blockByRef(RmfReadBlock, handle, code, first, last, mapType, map, intFirst, intLast, realFirst,
                    realLast, refFirst, refLast);
}

int RmfWriteBlockByRef(int64_t *handle, int *code, int *first, int *last, int *mapType, int *map,
                       int *intFirst, int *intLast, double *realFirst, double *realLast, int *refFirst,
                       int *refLast) {
  return blockByRef(RmfWriteBlock, handle, code, first, last, mapType, map, intFirst, intLast, realFirst,
                    realLast, refFirst, refLast);
}
