#include "foundation/swap/QVSwapVirtualMemoryPool.h"

#include "foundation/CriticalSectionTryGuard.h"
#include "foundation/QVAllocException.h"
#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapMemoryStatus.h"

namespace Quivane {

namespace {

// Below this many spares a thread that cannot refill makes its own chunk instead of
// taking one of the last spares.
constexpr size_t kReservedSpares = 2;

}  // namespace

std::shared_ptr<QVSwapVirtualMemoryPool> QVSwapVirtualMemoryPool::Create(
    int32_t lowBound, int32_t highBound, int64_t virtualThreshold,
    const std::shared_ptr<QVSwapAllocator>& rawAllocator, int64_t balanceThreshold,
    const std::shared_ptr<QVSwapAllocator>& compressedAllocator) {
  if (!rawAllocator || !compressedAllocator) return {};
  return std::shared_ptr<QVSwapVirtualMemoryPool>(new QVSwapVirtualMemoryPool(
      lowBound, highBound, virtualThreshold, rawAllocator, balanceThreshold, compressedAllocator));
}

QVSwapVirtualMemoryPool::QVSwapVirtualMemoryPool(int32_t lowBound, int32_t highBound,
                                                 int64_t virtualThreshold,
                                                 const std::shared_ptr<QVSwapAllocator>& rawAllocator,
                                                 int64_t balanceThreshold,
                                                 const std::shared_ptr<QVSwapAllocator>& compressedAllocator)
    : m_rawAllocator(rawAllocator),
      m_compressedAllocator(compressedAllocator),
      m_chunkBytes(rawAllocator->GetChunkBytes()),
      m_lowBound(lowBound),
      m_highBound(highBound),
      m_balanceThreshold(balanceThreshold),
      m_virtualThreshold(virtualThreshold) {}

QVSwapVirtualMemoryPool::~QVSwapVirtualMemoryPool() {
  for (SMemoryHolder& spare : m_spares) QVAllocator::ReleaseVirtualMemory(spare);
}

void QVSwapVirtualMemoryPool::GetMemory(SMemoryHolder& holder, const QVSwapAllocator* requester) {
  CriticalSectionTryGuard lock(&m_lock, true);
  if (!lock.IsHeld()) {
    AllocateFresh(holder, requester);
    return;
  }
  SpinLockGuard refill(m_refillFlag, true);
  if (refill.IsHeld()) {
    if (m_spares.size() < static_cast<size_t>(m_lowBound)) {
      for (auto queued = static_cast<int32_t>(m_spares.size()); queued < m_highBound; ++queued) {
        SMemoryHolder chunk;
        AllocateFresh(chunk, requester);
        if (!chunk.IsEmpty()) m_spares.push_back(std::move(chunk));
      }
    }
    if (!m_spares.empty()) TakeFront(holder);
  } else if (m_spares.size() < kReservedSpares) {
    AllocateFresh(holder, requester);
  } else {
    TakeFront(holder);
  }
}

void QVSwapVirtualMemoryPool::ReturnMemory(SMemoryHolder& holder) {
  CriticalSectionTryGuard lock(&m_lock, true);
  if (!lock.IsHeld()) {
    QVAllocator::ReleaseVirtualMemory(holder);
    return;
  }
  if (holder.IsEmpty()) return;
  while (m_spares.size() > static_cast<size_t>(m_highBound)) {
    QVAllocator::ReleaseVirtualMemory(m_spares.front());
    m_spares.pop_front();
  }
  m_spares.push_back(std::move(holder));
  holder = SMemoryHolder{};
}

void QVSwapVirtualMemoryPool::AllocateFresh(SMemoryHolder& holder, const QVSwapAllocator* requester) {
  const std::shared_ptr<QVSwapAllocator> raw = m_rawAllocator.lock();
  const std::shared_ptr<QVSwapAllocator> compressed = m_compressedAllocator.lock();
  QVAllocator::ReleaseVirtualMemory(holder);
  if (IsVirtualMemoryUseWithin(m_virtualThreshold)) {
    try {
      QVAllocator::AllocateVirtualMemory(holder, QVAllocator::GetShared(), m_chunkBytes);
    } catch (const QVAllocException&) {
      // Falls through to eviction.
    }
  }
  const bool fromRaw = raw && requester == raw.get();
  const bool fromCompressed = compressed && requester == compressed.get();
  auto rawOverBalance = [&] { return fromRaw && raw->GetBytesInUse() > m_balanceThreshold; };
  // The raw allocator gives up its own collectors first only when it holds more than the
  // balance threshold and more than the compressed allocator; otherwise compressed copies
  // go to the swap file first.
  if (holder.IsEmpty() && rawOverBalance() &&
      (!compressed || compressed->GetBytesInUse() < raw->GetBytesInUse())) {
    raw->EvictWithHook(holder);
  }
  if (holder.IsEmpty() && (fromRaw || fromCompressed) && compressed) {
    compressed->EvictWithoutHook(holder);
  }
  if (holder.IsEmpty() && rawOverBalance()) raw->EvictWithHook(holder);
  // The balance threshold only orders the victims: over the virtual threshold the raw
  // allocator gives up its own collectors rather than grow past it.
  if (holder.IsEmpty() && fromRaw) raw->EvictWithHook(holder);
}

size_t QVSwapVirtualMemoryPool::GetSpareCount() const {
  CriticalSectionTryGuard lock(&m_lock, false);
  return m_spares.size();
}

void QVSwapVirtualMemoryPool::TakeFront(SMemoryHolder& holder) {
  holder = std::move(m_spares.front());
  m_spares.pop_front();
}

}  // namespace Quivane
