#pragma once

#include <cstdint>

namespace Quivane {

// Snapshot of the system's memory and of this process's address space.
struct SMemoryStatus {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
  uint64_t totalVirtual = 0;      // user address space the process may use
  uint64_t availableVirtual = 0;  // of it, not mapped yet
  int32_t memoryLoad = 0;         // percent of physical memory in use, system-wide
  int32_t usedVirtualMiB = 0;     // (totalVirtual - availableVirtual) >> 20
};

// Fills the record; every field stays 0 when the system cannot be asked.
void GetMemoryStatus(SMemoryStatus& status);

}  // namespace Quivane
