#pragma once

#include <cstdint>

#include "foundation/QVAllocator.h"

namespace Quivane {

// step × ceil(value / step).
int64_t AlignUpToMultiple(int64_t value, int64_t step);

// Memory the process has in use: the bytes the framework allocator has counted out (heap
// and chunk memory). The address-space size would do on the original system; here it is
// inflated by reserved-only regions such as the C library's per-thread arenas.
int64_t GetUsedVirtualMemory();

// True while the process uses no more than `bytes` (as GetUsedVirtualMemory counts).
bool IsVirtualMemoryUseWithin(int64_t bytes);

// Physical memory (at least 256 MiB, at most the address space) less `reserve`.
int64_t GetPhysicalMemoryHeadroom(int64_t reserve);

// `ratio` of the physical memory as counted by GetPhysicalMemoryHeadroom.
int64_t GetPhysicalMemoryShare(double ratio);

// Whether a compressed copy of `compressedSize` bytes is worth keeping beside a block of
// `rawSize` bytes: memory goes out in 8 KiB steps, and the copy must save at least a fifth
// of the raw block's steps.
bool IsCompressedCopyWorthKeeping(int64_t compressedSize, int64_t rawSize);

// The budget base: the physical memory (64 GiB when the system reports less than 256 MiB),
// at most the address space.
int64_t GetBudgetBase();

// numerator / denominator of the budget base, truncated; 0 for a denominator of 0.
int64_t GetMemoryBudget(int64_t numerator, int64_t denominator);

// The budget base less `used`.
int64_t GetRemainingBudget(int64_t used);

// Whether the holder has memory of at least `bytes`.
bool HoldsAtLeast(const SMemoryHolder& holder, int64_t bytes);

}  // namespace Quivane
