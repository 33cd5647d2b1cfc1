#include "foundation/swap/QVSwapAllocator.h"

#include <algorithm>
#include <utility>

#include "foundation/CriticalSectionTryGuard.h"
#include "foundation/QVAllocException.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/SpinLockGuard.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryBlockCollectorContainer.h"
#include "foundation/swap/QVSwapMemoryStatus.h"
#include "foundation/swap/QVSwapVirtualMemoryPool.h"

namespace Quivane {

namespace {

constexpr int16_t kOutOfMemory = 400;
constexpr int16_t kOutOfRange = 2;

}  // namespace

std::shared_ptr<QVSwapAllocator> QVSwapAllocator::Create(int32_t chunkBytes, int64_t byteLimit,
                                                         int32_t kind) {
  std::shared_ptr<QVSwapAllocator> allocator(new QVSwapAllocator(chunkBytes, byteLimit, kind));
  allocator->m_self = allocator;
  return allocator;
}

QVSwapAllocator::QVSwapAllocator(int32_t chunkBytes, int64_t byteLimit, int32_t kind)
    : m_kind(kind),
      m_chunkBytes(chunkBytes),
      m_container(std::make_shared<QVSwapMemoryBlockCollectorContainer>()),
      m_byteLimit(byteLimit) {}

QVSwapAllocator::~QVSwapAllocator() = default;

int32_t QVSwapAllocator::ConfigureRaw(int64_t virtualThreshold, const QVSwapFolderList& folders,
                                      int64_t growthBytes, int64_t maximumBytes, const QVString& folderName,
                                      int32_t stripeCount, std::shared_ptr<QVSwapVirtualMemoryPool> pool) {
  if (!m_swapFile) {
    try {
      m_swapFile = QVSwapFile::Create(folders, m_chunkBytes, growthBytes, maximumBytes, folderName);
    } catch (const QVException&) {
      // Without a swap file the swap memory keeps working in memory only.
    }
    m_virtualThreshold = virtualThreshold;
  }
  m_container->SetStripeCount(stripeCount);
  if (pool) m_pool = std::move(pool);
  return m_swapFile ? 1 : 0;
}

int32_t QVSwapAllocator::ConfigureCompressed(int64_t virtualThreshold, std::shared_ptr<QVSwapFile> swapFile,
                                             int32_t stripeCount,
                                             std::shared_ptr<QVSwapVirtualMemoryPool> pool) {
  if (!m_swapFile) {
    if (swapFile) m_swapFile = std::move(swapFile);
    m_virtualThreshold = virtualThreshold;
  }
  m_container->SetStripeCount(stripeCount);
  if (pool) m_pool = std::move(pool);
  return m_swapFile ? 1 : 0;
}

void QVSwapAllocator::SetEvictionHook(EvictionHook hook) { m_hook = std::move(hook); }

void QVSwapAllocator::Allocate(BlockHandle& handle, int32_t size) {
  if (handle) return;
  const int64_t blockSize = std::max<int64_t>(AlignUpToMultiple(size, kBlockStep), kBlockStep);
  // A block must fit in one chunk; a collector holds at most 255 slots (255 means none).
  if (blockSize > m_chunkBytes) ThrowQVException(kOutOfRange);
  const int64_t blockCount = std::min<int64_t>(m_chunkBytes / blockSize, QVSwapMemoryBlock::kNoSlot);

  m_container->FindFreeBlock(handle, static_cast<uint32_t>(blockSize));
  if (handle) return;

  auto collector = std::make_unique<QVSwapMemoryBlockCollector>(m_self, static_cast<uint32_t>(blockSize),
                                                                static_cast<uint32_t>(blockCount));
  BlockHandle block;
  {
    QVAutoCriticalSection stripe(m_container->GetStripe(collector.get()));
    // Compressed copies get their swap space up front, so running out of it shows at once.
    if (m_kind == kCompressedKind && m_swapFile && !collector->HasExtent()) {
      m_swapFile->AssignExtent(collector.get());
    }
    block = collector->AllocateSlot();
  }
  m_container->AddCollector(collector.release());
  handle = std::move(block);
}

uint8_t* QVSwapAllocator::LockBlock(const BlockHandle& handle, bool readOnly) {
  if (!handle) return nullptr;
  QVSwapMemoryBlock* block = handle.get();
  QVSwapMemoryBlockCollector* collector = block->GetCollector();
  if (collector == nullptr) return nullptr;
  {
    // Fast path: a resident, idle collector needs no critical section.
    SpinLockGuard spin(collector->GetSpinLock());
    if (!collector->IsBusy() && collector->HasMemory()) {
      return LockAndStamp(collector, block, readOnly);
    }
  }
  QVAutoCriticalSection stripe(m_container->GetStripe(collector));
  // Only the busy mark this call raised is lowered again: a mark raised by an eviction
  // running further up this thread's stack belongs to that eviction.
  const bool restored = !collector->HasMemory();
  if (restored) Restore(collector);
  SpinLockGuard spin(collector->GetSpinLock());
  uint8_t* address = LockAndStamp(collector, block, readOnly);
  if (restored) collector->LowerBusy();
  return address;
}

void QVSwapAllocator::UnlockBlock(const BlockHandle& handle) {
  if (!handle) return;
  QVSwapMemoryBlockCollector* collector = handle->GetCollector();
  if (collector == nullptr) return;
  SpinLockGuard spin(collector->GetSpinLock());
  if (collector->HasMemory()) collector->UnlockSlot(handle.get());
}

uint8_t* QVSwapAllocator::LockAndStamp(QVSwapMemoryBlockCollector* collector, QVSwapMemoryBlock* block,
                                       bool readOnly) {
  uint8_t* address = collector->LockSlot(block, readOnly);
  collector->SetLastUse(AdvanceLockClock());
  return address;
}

uint64_t QVSwapAllocator::AdvanceLockClock() {
  // Every lock writing the shared clock would make all locking threads fight over its cache
  // line, so each thread adds its locks in batches and stamps with the clock plus the locks
  // it has not added yet. A thread locking only this allocator thus stamps its own locks
  // exactly one apart; other threads' unadded locks (under a batch each) are little beside
  // how long ago an evicted collector was last used. A batch goes to whichever allocator
  // the thread locks when it fills.
  thread_local uint64_t t_pendingTicks = 0;
  if (++t_pendingTicks < kClockBatch) {
    return m_lockClock.load(std::memory_order_relaxed) + t_pendingTicks;
  }
  const uint64_t ticks = std::exchange(t_pendingTicks, 0);
  return m_lockClock.fetch_add(ticks, std::memory_order_relaxed) + ticks;
}

void QVSwapAllocator::Restore(QVSwapMemoryBlockCollector* collector) {
  {
    SpinLockGuard spin(collector->GetSpinLock());
    collector->RaiseBusy();
  }
  try {
    SMemoryHolder holder;
    AcquireMemory(holder);
    const int64_t needed = collector->GetByteSize();
    if (holder.IsEmpty() || holder.size < needed) {
      if (!holder.IsEmpty()) {
        m_bytesInUse -= holder.size;
        GiveBackMemory(holder);
      }
      ThrowQVAllocException(kOutOfMemory, needed);
    }
    ++m_memoryFetches;
    {
      SpinLockGuard spin(collector->GetSpinLock());
      collector->AdoptMemory(holder);
    }
    if (collector->HasExtent() && m_swapFile) {
      ++m_readBacks;
      try {
        m_swapFile->ReadCollector(collector);
      } catch (...) {
        // The blocks stay swapped out, so a later lock tries the file again; the chunk,
        // which may hold another collector's bytes, goes back unseen.
        SMemoryHolder memory;
        {
          SpinLockGuard spin(collector->GetSpinLock());
          memory = collector->TakeMemory();
        }
        m_bytesInUse -= memory.size;
        GiveBackMemory(memory);
        throw;
      }
    }
    m_container->SetResident(collector);
  } catch (...) {
    SpinLockGuard spin(collector->GetSpinLock());
    collector->LowerBusy();
    throw;
  }
}

void QVSwapAllocator::FreeBlock(QVSwapMemoryBlock* block) {
  QVSwapMemoryBlockCollector* collector = block->GetCollector();
  if (collector == nullptr) return;
  QVAutoCriticalSection stripe(m_container->GetStripe(collector));
  const bool resident = collector->HasMemory();
  collector->FreeSlot(block);
  // A busy collector is being restored or evicted further up some stack, which finishes
  // (and for an emptied victim, deletes) it.
  const bool busy = collector->IsBusy();
  if (!collector->AreAllSlotsFree()) {
    if (!busy) m_container->ReturnToFreeMap(collector, resident);
    return;
  }
  if (!busy) {
    SMemoryHolder memory;
    {
      SpinLockGuard spin(collector->GetSpinLock());
      memory = collector->TakeMemory();
    }
    if (!memory.IsEmpty()) {
      m_bytesInUse -= memory.size;
      GiveBackMemory(memory);
    }
  }
  if (collector->HasExtent() && m_swapFile) {
    try {
      m_swapFile->ReleaseExtent(collector);
    } catch (...) {
      // Losing an extent only wastes swap space; the collector must still leave its list.
    }
  }
  m_container->RemoveCollector(collector, resident, !busy);
}

void QVSwapAllocator::AcquireMemory(SMemoryHolder& holder) {
  if (m_pool) {
    m_pool->GetMemory(holder, this);
  } else {
    if (!m_swapFile || IsVirtualMemoryUseWithin(m_virtualThreshold) || m_bytesInUse.load() < m_byteLimit) {
      try {
        QVAllocator::AllocateVirtualMemory(holder, QVAllocator::GetShared(), m_chunkBytes);
      } catch (const QVAllocException&) {
        // Falls through to eviction.
      }
    }
    if (holder.IsEmpty() && m_swapFile) EvictAndUncount(holder, m_hook);
  }
  if (holder.IsEmpty() && GetUsedVirtualMemory() <= GetPhysicalMemoryHeadroom(kPhysicalReserve)) {
    QVAllocator::AllocateVirtualMemory(holder, QVAllocator::GetShared(), m_chunkBytes);
  }
  m_bytesInUse += holder.size;
}

void QVSwapAllocator::Evict(SMemoryHolder& holder, const EvictionHook& hook) {
  if (m_container->SortResidentList(GetLockClock(), kSortInterval)) ++m_sorts;
  CriticalSectionTryGuard stripe(nullptr, true);
  QVSwapMemoryBlockCollector* victim = m_container->PickVictim(stripe);
  if (victim == nullptr) return;
  try {
    if (hook) hook(victim);
    ++m_evictions;
    FinishEviction(victim, holder);
  } catch (...) {
    // The victim keeps its memory and stays resident; one the hook emptied completely has
    // already left the container and is given up here.
    if (victim->AreAllSlotsFree()) {
      SMemoryHolder memory;
      DiscardEmptyVictim(victim, memory);
      if (!memory.IsEmpty()) {
        m_bytesInUse -= memory.size;
        GiveBackMemory(memory);
      }
    } else {
      KeepResident(victim);
    }
    throw;
  }
}

void QVSwapAllocator::FinishEviction(QVSwapMemoryBlockCollector* victim, SMemoryHolder& holder) {
  if (victim->AreAllSlotsFree()) {
    // The hook released every block, so FreeBlock already took the collector out of the
    // container; nothing needs writing.
    DiscardEmptyVictim(victim, holder);
    return;
  }
  if (!m_swapFile && victim->HasValidBlock()) {
    // Nowhere to keep its bytes: evicting it would lose them.
    KeepResident(victim);
    return;
  }
  WriteOut(victim);
  {
    SpinLockGuard spin(victim->GetSpinLock());
    holder = victim->TakeMemory();
  }
  m_container->SetNonResident(victim);
  SpinLockGuard spin(victim->GetSpinLock());
  victim->LowerBusy();
}

void QVSwapAllocator::KeepResident(QVSwapMemoryBlockCollector* victim) {
  {
    SpinLockGuard spin(victim->GetSpinLock());
    victim->LowerBusy();
  }
  // Slots the hook freed while the victim was busy become available again.
  m_container->ReturnToFreeMap(victim, true);
}

void QVSwapAllocator::DiscardEmptyVictim(QVSwapMemoryBlockCollector* victim, SMemoryHolder& holder) {
  {
    SpinLockGuard spin(victim->GetSpinLock());
    holder = victim->TakeMemory();
  }
  delete victim;
}

void QVSwapAllocator::WriteOut(QVSwapMemoryBlockCollector* collector) {
  if (!m_swapFile || !collector->HasValidBlock()) return;
  if (!collector->HasExtent()) m_swapFile->AssignExtent(collector);
  ++m_writeOuts;
  m_swapFile->WriteCollector(collector);
}

int32_t QVSwapAllocator::EvictWithHook(SMemoryHolder& holder) { return EvictAndUncount(holder, m_hook); }

int32_t QVSwapAllocator::EvictWithoutHook(SMemoryHolder& holder) {
  return EvictAndUncount(holder, EvictionHook());
}

int32_t QVSwapAllocator::EvictAndUncount(SMemoryHolder& holder, const EvictionHook& hook) {
  Evict(holder, hook);
  if (holder.IsEmpty()) return 0;
  m_bytesInUse -= holder.size;
  return 1;
}

void QVSwapAllocator::GiveBackMemory(SMemoryHolder& memory) {
  if (m_pool) {
    m_pool->ReturnMemory(memory);
  } else {
    QVAllocator::ReleaseVirtualMemory(memory);
  }
}

SSwapAllocatorStatistics QVSwapAllocator::GetStatistics() const {
  return {m_evictions.load(), m_writeOuts.load(), m_memoryFetches.load(), m_readBacks.load(), m_sorts.load()};
}

}  // namespace Quivane
