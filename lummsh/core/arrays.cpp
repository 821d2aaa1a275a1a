/*
 * Allocation front end that every array helper in arrays.h goes through: it never requests zero
 * bytes, refuses count * size products that overflow size_t, and lets a test make one chosen
 * allocation fail.
 */
#include "lummsh/core/arrays.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

// Allocations left before the one that fails; 0 when none is to fail (the test hook).
std::atomic<long> failCountdown{0};

bool failThisOne() {
  if (failCountdown.load(std::memory_order_relaxed) <= 0) return false;
  // Only the call that moves the countdown from 1 to 0 fails, and 0 then stops further failures:
  // after lum_FailAllocationAfter(3), the calls see 3→2, 2→1, and the third call (1→0) returns
  // null.
  return failCountdown.fetch_sub(1, std::memory_order_relaxed) == 1;
}

} // namespace

void lum_FailAllocationAfter(long n) {
  failCountdown.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

void *lum_AllocBlock(size_t count, size_t size, bool zeroed) {
  // A zero count or size is raised to one, so a request never asks for zero bytes.
  if (size == 0) size = 1;
  if (count == 0) count = 1;
  if (count > SIZE_MAX / size) return nullptr;
  if (failThisOne()) return nullptr;
  return zeroed ? lum_LargeCalloc(count, size) : lum_LargeAlloc(count * size);
}

void *lum_ReallocBlock(void *block, size_t count, size_t size) {
  if (size == 0) size = 1;
  if (count == 0) count = 1;
  if (count > SIZE_MAX / size) return nullptr;
  if (failThisOne()) return nullptr;
  return realloc(block, count * size);
}
