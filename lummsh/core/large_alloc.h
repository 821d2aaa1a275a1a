// Allocation of large arrays on transparent huge pages.
//
// Blocks of LUM_LARGE_BLOCK bytes or more are aligned on 2 MiB and advised as huge pages, so that the first
// touch of a big mesh array faults once per 2 MiB instead of once per 4 KiB; smaller blocks, and blocks the
// kernel will not advise, take the plain path. Every block, large or small, is released with free(), so
// arrays from here mix freely with the malloc'd arrays of the mesh side.
#pragma once

#include <cstddef>

constexpr size_t LUM_LARGE_BLOCK = size_t(4) << 20;

// Uninitialised block of `bytes`; null when it cannot be had (or bytes is 0).
void *lum_LargeAlloc(size_t bytes);
// Zeroed block of count * size bytes; null on overflow or when it cannot be had (or the size is 0).
void *lum_LargeCalloc(size_t count, size_t size);
