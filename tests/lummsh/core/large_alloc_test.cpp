/*
 * Checks lum_LargeAlloc and lum_LargeCalloc at sizes around LUM_LARGE_BLOCK. Every block is
 * writable at both ends and released with plain free, large blocks are 2 MiB aligned, calloc
 * blocks read zero, and zero sizes give null.
 */
#include "lummsh/core/large_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

TEST(LargeAlloc, SmallAndLargeBlocksAreUsableAndFreedWithFree) {
  for (size_t bytes : {size_t(1), size_t(4096), LUM_LARGE_BLOCK - 1, LUM_LARGE_BLOCK, size_t(9) << 20}) {
    SCOPED_TRACE(bytes);
    auto *a = static_cast<unsigned char *>(lum_LargeAlloc(bytes));
    ASSERT_NE(a, nullptr);
    a[0] = 1;
    a[bytes - 1] = 2;
    if (bytes >= LUM_LARGE_BLOCK) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % (2u << 20), 0u);
    }
    free(a);
    auto *z = static_cast<unsigned char *>(lum_LargeCalloc(bytes, 1));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(z[bytes / 2], 0);
    EXPECT_EQ(z[bytes - 1], 0);
    free(z);
  }
}

TEST(LargeAlloc, ZeroSizesAndOverflowGiveNull) {
  EXPECT_EQ(lum_LargeAlloc(0), nullptr);
  EXPECT_EQ(lum_LargeCalloc(0, 8), nullptr);
  // SIZE_MAX / 2 times 4 exceeds size_t, so the product overflows.
  EXPECT_EQ(lum_LargeCalloc(SIZE_MAX / 2, 4), nullptr);
}
