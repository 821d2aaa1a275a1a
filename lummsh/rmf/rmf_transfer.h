// Moving the lines of a keyword section between a file and the caller's memory.
//
// Line transfer (RmfReadLine, RmfWriteLine) moves one line per call, its fields given one by one as further
// arguments in the order of the keyword's expanded letters, or through arrays when the code is negated.
// Block transfer (RmfReadBlock, RmfWriteBlock) moves a range of lines in one call: each field is described
// once by a type and its addresses in the first and last line, so that the library walks the caller's arrays
// with a fixed stride, converts number types, applies the keyword's node permutation on reading, and moves
// binary data in chunks of 10000 lines. Both return 1 on success and 0 on failure; a failed block read may
// have filled part of the caller's arrays.
#pragma once

#include <cstddef>
#include <cstdint>

// Caller types of block-transfer field descriptors.
enum RmfDataType : int {
  RmfScalar = 1, // file reals of one field of type 1..4 (float in version 1, double otherwise)
  RmfVector = 2, // ... as many values as the field type has in the file's dimension
  RmfSymMatrix = 3,
  RmfMatrix = 4,
  RmfFloat = 8,
  RmfDouble = 9,
  RmfInt = 10,
  RmfLong = 11,
  RmfFloatVec = 12, // followed by a count: that many values, contiguous within a line
  RmfDoubleVec = 13,
  RmfIntVec = 14,
  RmfLongVec = 15,
  RmfArgList = 100, // list form: four arrays (types, counts, first-line addresses, last-line addresses)
};

// Called by block transfers with the 1-based lines of the transfer just moved (or about to be written).
typedef int64_t (*RmfBlockCallback)(int64_t first, int64_t last, void *userData);

// Per-field form (code > 0): one pointer per expanded letter when reading, one value when writing: "i" int
// (versions 1-3) or int64_t (version 4), "r" float or double by the real width when reading and double when
// writing, "c" a text buffer (64 characters in ASCII, 256 bytes in binary) or text. Solution keywords: one
// pointer to the line's values (float or double by the real width). Array form (code < 0): int*, double*
// and int* reference; field f goes to index f of the array of its class and the reference of an element
// keyword to the third pointer.
int RmfReadLine(int64_t handle, int code, ...);
int RmfWriteLine(int64_t handle, int code, ...);

// Further arguments: user data (void*) when the callback is not null, then the field descriptors: a type,
// a count for the vector types, the field's address in the first line and in the last line; or RmfArgList
// and four arrays. Reading moves lines first..last into slots 1..n (or map[j] with mapType 10 or 11);
// writing always writes every line that RmfBeginKeyword declared. The map's j-th entry, map[j - 1], is
// the 1-based slot of the j-th line of the transfer.
int RmfReadBlock(int64_t handle, int code, int64_t first, int64_t last, int mapType, void *map,
                 RmfBlockCallback callback, ...);
int RmfWriteBlock(int64_t handle, int code, int64_t first, int64_t last, int mapType, void *map,
                  RmfBlockCallback callback, ...);

// After a block read of an ASCII section refused for numbers after its records (failure -47, a keyword
// written with more numbers per line than it has): the numbers each record holds in the file.
int RmfGetNumbersPerLine(int64_t handle);
// After the same failure: the numbers on the line of the section's first record and all numbers of the
// section (its records' and those after them). 0 after any other read.
int RmfGetSectionNumbers(int64_t handle, int64_t *firstLine, int64_t *section);
// After a block read of an ASCII file that failed on a number or on text glued to one (RmfGetLastError -51:
// 7abc or 1.25-3.5; -53: a real, 7.25, 1e3 or .5, in an integer field; -54: inf or nan there; -55: an
// integer beyond the field's 64 bits): the 1-based record of the keyword holding that number (its sections
// counted one after the other), and the number's token with what is glued to it, at most
// RMF_REFUSED_NUMBER_TEXT - 1 characters (non-printing ones shown as '?'), cut to capacity - 1. 0 when the
// last block read failed otherwise (a number missing) or did not fail.
constexpr size_t RMF_REFUSED_NUMBER_TEXT = 41;
int RmfGetRefusedNumber(int64_t handle, int64_t *line, char *text, size_t capacity);
// After a block read of an ASCII file into 32-bit integer fields: the first value, by line and then by the
// caller's field (from 0), that did not fit in 32 bits and was kept to its low 32 bits. 0 when none.
int RmfGetNarrowedValue(int64_t handle, int64_t *line, int *field, int64_t *value);

// Derives the node permutation of an element keyword from the file's order (the rows of its *Ordering
// keyword) and the system's order (DefaultNodeOrdering); later block reads deliver nodes in the system's
// order. 0, keeping the file's order, when the rows are no permutation of each other.
int RmfSetNodesOrdering(int64_t handle, int code, const int *systemOrder, const int *fileOrder);

// The real width in force (32 or 64), which the caller's side of line transfers takes ("r" arguments and
// solution lines as floats or doubles): the version's default (32 bits in version 1, 64 otherwise) until
// RmfGetFloatPrecision takes the width that the file's FloatingPointPrecision states, or RmfSetFloatPrecision
// sets one (for a file written, also the width of the sections begun after it, which it writes). The lines of
// a binary file read are read at the width their section was written with (the width stated before it) in any
// case, and converted to the caller's.
int RmfGetFloatPrecision(int64_t handle);
void RmfSetFloatPrecision(int64_t handle, int width);

// The ByteFlow keyword: a byte string stored as its length followed by 4-byte words.
char *RmfReadByteFlow(int64_t handle, int *byteCount); // new buffer the caller frees, or null
int RmfWriteByteFlow(int64_t handle, const char *bytes, int byteCount);

// One chunk transfer between a buffer and the file, completed before the call returns.
struct RmfAioBlock {
  int aio_fildes;
  int64_t aio_offset;
  void *aio_buf;
  int64_t aio_nbytes;
  int status; // 0 done, -1 failed
};
int RmfAioRead(RmfAioBlock *block);
int RmfAioWrite(RmfAioBlock *block);
int RmfAioError(RmfAioBlock *block);
int64_t RmfAioReturn(RmfAioBlock *block);
