#include "foundation/swap/QVSwapMemoryStatus.h"

#include <algorithm>

#include "foundation/SMemoryStatus.h"

namespace Quivane {

namespace {

constexpr int64_t kMinimumPhysicalMemory = 268435456;
constexpr int64_t kBlockStep = 8192;

int64_t PhysicalMemory() {
  SMemoryStatus status;
  GetMemoryStatus(status);
  const auto physical =
      std::max<int64_t>(static_cast<int64_t>(status.totalPhysical), kMinimumPhysicalMemory);
  return std::min<int64_t>(physical, static_cast<int64_t>(status.totalVirtual));
}

}  // namespace

int64_t AlignUpToMultiple(int64_t value, int64_t step) {
  return step * ((value + step - 1) / step);
}

int64_t GetUsedVirtualMemory() {
  SMemoryStatus status;
  GetMemoryStatus(status);
  return static_cast<int64_t>(status.totalVirtual - status.availableVirtual);
}

bool IsVirtualMemoryUseWithin(int64_t bytes) { return bytes >= GetUsedVirtualMemory(); }

int64_t GetPhysicalMemoryHeadroom(int64_t reserve) { return PhysicalMemory() - reserve; }

int64_t GetPhysicalMemoryShare(double ratio) {
  return static_cast<int64_t>(ratio * static_cast<double>(PhysicalMemory()));
}

bool IsCompressedCopyWorthKeeping(int64_t compressedSize, int64_t rawSize) {
  const int64_t copySteps = std::max(AlignUpToMultiple(compressedSize, kBlockStep), kBlockStep);
  const auto rawLimit =
      static_cast<int64_t>(static_cast<double>(AlignUpToMultiple(rawSize, kBlockStep)) * 0.8);
  return copySteps < rawLimit;
}

}  // namespace Quivane
