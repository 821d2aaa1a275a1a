/*
 * Serves blocks under LUM_LARGE_BLOCK from malloc or calloc and larger ones from posix_memalign on
 * a 2 MiB boundary, advised as huge pages; both paths give blocks that free() releases.
 */
#include "lummsh/core/large_alloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr size_t HUGE_PAGE = size_t(2) << 20;

void *alignedHuge(size_t bytes) {
  void *block = nullptr;
  if (posix_memalign(&block, HUGE_PAGE, bytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  // A refusal leaves ordinary pages: the block is usable either way.
  madvise(block, bytes & ~(HUGE_PAGE - 1), MADV_HUGEPAGE);
#endif
  return block;
}

} // namespace

void *lum_LargeAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes < LUM_LARGE_BLOCK) return malloc(bytes);
  return alignedHuge(bytes);
}

void *lum_LargeCalloc(size_t count, size_t size) {
  // Rejects a product that would wrap size_t: with size 8, any count above SIZE_MAX / 8 fails.
  if (count == 0 || size == 0 || count > SIZE_MAX / size) return nullptr;
  const size_t bytes = count * size;
  if (bytes < LUM_LARGE_BLOCK) return calloc(count, size);
  void *block = alignedHuge(bytes);
  // posix_memalign does not zero the block, so it is cleared here.
  if (block) memset(block, 0, bytes);
  return block;
}
