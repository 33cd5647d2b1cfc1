#include "foundation/swap/QVSwapMemoryStatus.h"

#include <algorithm>

#include "foundation/SMemoryStatus.h"

namespace Quivane {

namespace {

constexpr int64_t kMinimumPhysicalMemory = 268435456;
constexpr int64_t kBlockStep = 8192;
constexpr int64_t kSmallMachineBasis = 0x1000000000;

int64_t PhysicalMemory() {
  SMemoryStatus status;
  GetMemoryStatus(status);
  const auto physical = std::max<int64_t>(static_cast<int64_t>(status.totalPhysical), kMinimumPhysicalMemory);
  return std::min<int64_t>(physical, static_cast<int64_t>(status.totalVirtual));
}

}  // namespace

int64_t AlignUpToMultiple(int64_t value, int64_t step) { return step * ((value + step - 1) / step); }

int64_t GetUsedVirtualMemory() {
  const std::shared_ptr<QVAllocator> allocator = QVAllocator::GetShared();
  if (!allocator) return 0;
  return allocator->GetHeapBytes() + allocator->GetVirtualBytes();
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

int64_t GetBudgetBase() {
  SMemoryStatus status;
  GetMemoryStatus(status);
  const auto physical = static_cast<int64_t>(status.totalPhysical);
  const int64_t basis = physical < kMinimumPhysicalMemory ? kSmallMachineBasis : physical;
  return std::min<int64_t>(basis, static_cast<int64_t>(status.totalVirtual));
}

int64_t GetMemoryBudget(int64_t numerator, int64_t denominator) {
  if (denominator == 0) return 0;
  // In long double, so the product cannot overflow for any fraction of a 64-bit base.
  return static_cast<int64_t>(static_cast<long double>(GetBudgetBase()) * numerator / denominator);
}

int64_t GetRemainingBudget(int64_t used) { return GetBudgetBase() - used; }

bool HoldsAtLeast(const SMemoryHolder& holder, int64_t bytes) {
  return !holder.IsEmpty() && holder.size >= bytes;
}

}  // namespace Quivane
