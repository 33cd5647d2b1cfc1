#pragma once

#include <cstdint>

namespace Quivane {

// step × ceil(value / step).
int64_t AlignUpToMultiple(int64_t value, int64_t step);

// Address space the process has in use (total minus available virtual memory).
int64_t GetUsedVirtualMemory();

// True while the process uses no more than `bytes` of address space.
bool IsVirtualMemoryUseWithin(int64_t bytes);

// Physical memory (at least 256 MiB, at most the address space) less `reserve`.
int64_t GetPhysicalMemoryHeadroom(int64_t reserve);

// `ratio` of the physical memory as counted by GetPhysicalMemoryHeadroom.
int64_t GetPhysicalMemoryShare(double ratio);

// Whether a compressed copy of `compressedSize` bytes is worth keeping beside a block of
// `rawSize` bytes: memory goes out in 8 KiB steps, and the copy must save at least a fifth
// of the raw block's steps.
bool IsCompressedCopyWorthKeeping(int64_t compressedSize, int64_t rawSize);

}  // namespace Quivane
