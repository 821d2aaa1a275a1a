// One allocation path for the arrays and records a LumObject holds or a mesh-side call hands out.
//
// Every block comes from lum_AllocBlock: blocks of LUM_LARGE_BLOCK bytes or more go to huge pages through
// lum_LargeAlloc/lum_LargeCalloc, smaller ones to malloc/calloc; all are released with free(). A block is at
// least one byte long, so a null pointer always means that memory ran out (or that the size overflowed):
// callers turn it into a status message and LUM_FAILURE, never success.
#pragma once

#include "lummsh/core/large_alloc.h"
#include "lummsh/core/status.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// count * size bytes, zeroed when asked; null on overflow or when memory runs out.
void *lum_AllocBlock(size_t count, size_t size, bool zeroed);

// Test hook: the n-th allocation from now on fails (n >= 1); 0 lets every allocation through again.
void lum_FailAllocationAfter(long n);

// Zeroed array of count items.
template <typename T> T *lum_NewArray(size_t count) {
  return static_cast<T *>(lum_AllocBlock(count, sizeof(T), true));
}

// Uninitialised array of count items, for arrays filled at once.
template <typename T> T *lum_NewRawArray(size_t count) {
  return static_cast<T *>(lum_AllocBlock(count, sizeof(T), false));
}

// One zeroed record.
template <typename T> T *lum_NewRecord() {
  return lum_NewArray<T>(1);
}

// count * size bytes holding the first bytes of `block` (a null block: a new one), moved only when it cannot
// grow in place; null, the block unchanged, on overflow or when memory runs out.
void *lum_ReallocBlock(void *block, size_t count, size_t size);

// The array resized to count items in place where possible (items past the old end are not initialised);
// null, the array unchanged, when memory runs out. For arrays that grow or shrink a little at a time.
template <typename T> T *lum_ReallocArray(T *array, size_t count) {
  return static_cast<T *>(lum_ReallocBlock(array, count, sizeof(T)));
}

// A copy of count items; null for a null source or when memory runs out.
template <typename T> T *lum_CopyArray(const T *source, size_t count) {
  if (!source) return nullptr;
  T *copy = lum_NewRawArray<T>(count);
  if (copy && count) memcpy(copy, source, count * sizeof(T));
  return copy;
}

// Hands out a copy of a vector in *out (null for an empty one); false, *out null, when memory runs out.
template <typename T> bool lum_CopyVector(const std::vector<T> &values, T **out) {
  *out = values.empty() ? nullptr : lum_CopyArray(values.data(), values.size());
  return values.empty() || *out;
}

// Resizes to count items, keeping the first `kept` (those of a null array: none) and zeroing the rest;
// false, the array unchanged, when memory runs out.
template <typename T> bool lum_ResizeArray(T *&array, size_t kept, size_t count) {
  if (!array) kept = 0;
  T *grown = lum_NewRawArray<T>(count);
  if (!grown) return false;
  const size_t copied = kept < count ? kept : count;
  if (copied) memcpy(grown, array, copied * sizeof(T));
  if (count > copied) memset(grown + copied, 0, (count - copied) * sizeof(T));
  free(array);
  array = grown;
  return true;
}

// Owners for C++ callers of the malloc'd arrays the mesh side hands out (cut lists, face and link arrays,
// values): LumArrayPtr<int> list(lstCutEnt) frees it with free().
struct LumFreeDeleter {
  void operator()(void *block) const { free(block); }
};
template <typename T> using LumArrayPtr = std::unique_ptr<T[], LumFreeDeleter>;

// Frees arrays and nulls their pointers: the cleanup of a hand-out that ran out of memory half-way.
template <typename... T> void lum_FreeArrays(T *&...arrays) {
  ((free(arrays), arrays = nullptr), ...);
}
