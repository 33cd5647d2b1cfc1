#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVAllocator.h"
#include "foundation/SpinLockGuard.h"

namespace Quivane {

class QVFileHandle;
class QVSwapAllocator;
class QVSwapMemoryBlock;

// A collector's place in the swap file: present when both the segment id and the length
// are non-zero.
struct SSwapExtent {
  uint32_t segmentId = 0;
  int64_t offset = 0;
  int64_t length = 0;

  bool IsPresent() const { return segmentId != 0 && length != 0; }
};

// Equal-sized blocks of one swap allocator, side by side in one chunk of memory that the
// collector holds only while resident. It also owns one swap-file extent as long as its
// blocks together, the free-slot bit map and the counts that decide whether it may be
// evicted.
//
// Callers hold the collector's spin lock around LockSlot, UnlockSlot, the busy count and
// memory moves, and its stripe (see QVSwapMemoryBlockCollectorContainer) around slot
// allocation and freeing, memory moves, extent changes and file transfers.
// Aligned to a cache line: its lock word and counts are written by every lock of its
// blocks, which must not slow down threads locking the blocks of a neighbouring collector.
class alignas(64) QVSwapMemoryBlockCollector {
 public:
  QVSwapMemoryBlockCollector(std::weak_ptr<QVSwapAllocator> owner, uint32_t blockSize, uint32_t blockCount);
  QVSwapMemoryBlockCollector(const QVSwapMemoryBlockCollector&) = delete;
  QVSwapMemoryBlockCollector& operator=(const QVSwapMemoryBlockCollector&) = delete;
  ~QVSwapMemoryBlockCollector();

  // The lowest free slot as a new block, or empty when none is free.
  std::shared_ptr<QVSwapMemoryBlock> AllocateSlot();
  void FreeSlot(QVSwapMemoryBlock* block);
  // Null without memory. A block locked for the first time reads as zeros.
  uint8_t* LockSlot(QVSwapMemoryBlock* block, bool readOnly);
  // Returns the lock count before the unlock.
  uint32_t UnlockSlot(QVSwapMemoryBlock* block);
  // The block's bytes without locking and without flag changes; null without memory.
  uint8_t* GetSlotAddress(const QVSwapMemoryBlock* block) const;
  // The live block of a slot, or empty.
  std::shared_ptr<QVSwapMemoryBlock> GetSlotBlock(uint32_t slot) const;

  void AdoptMemory(SMemoryHolder& holder);
  SMemoryHolder TakeMemory();

  void SetExtent(const SSwapExtent& extent) { m_extent = extent; }
  SSwapExtent TakeExtent();
  const SSwapExtent& GetExtent() const { return m_extent; }
  bool HasExtent() const { return m_extent.IsPresent(); }

  // Transfers through the collector's extent of a swap-file segment. Writing stores the
  // modified blocks and marks every block swapped out; reading brings back the blocks that
  // are swapped out and valid and clears swapped out. True when every transfer succeeded.
  bool WriteToFile(QVFileHandle& handle);
  bool ReadFromFile(QVFileHandle& handle);
  // After a failed read-back the chunk holds stale bytes, possibly of another collector:
  // every block then reads as zeros, and is kept as such at the next write-out.
  void ClearAfterFailedRead();

  bool HasFreeSlot() const { return m_freeCount > 0; }
  bool AreAllSlotsFree() const { return m_freeCount == m_blockCount; }
  bool HasLockedSlot() const { return m_lockCount.load(std::memory_order_relaxed) > 0; }
  // Whether any live block holds initialised bytes, i.e. whether there is anything to keep.
  bool HasValidBlock() const;
  bool IsBusy() const { return m_busyCount.load(std::memory_order_relaxed) > 0; }
  void RaiseBusy() { m_busyCount.fetch_add(1, std::memory_order_relaxed); }
  void LowerBusy();
  bool HasMemory() const;

  uint32_t GetBlockSize() const { return m_blockSize; }
  uint32_t GetBlockCount() const { return m_blockCount; }
  int64_t GetByteSize() const { return static_cast<int64_t>(m_blockSize) * m_blockCount; }
  uint32_t GetFreeCount() const { return m_freeCount; }
  uint32_t GetSerial() const { return m_serial; }
  uint64_t GetLastUse() const { return m_lastUse.load(std::memory_order_relaxed); }
  void SetLastUse(uint64_t clock) { m_lastUse.store(clock, std::memory_order_relaxed); }
  std::shared_ptr<QVSwapAllocator> GetOwner() const { return m_owner.lock(); }
  SpinLockWord& GetSpinLock() { return m_spinLock; }

  // Links of the container list the collector is on.
  QVSwapMemoryBlockCollector*& Previous() { return m_previous; }
  QVSwapMemoryBlockCollector*& Next() { return m_next; }

 private:
  uint8_t* SlotAddress(uint32_t slot) const;

  std::weak_ptr<QVSwapAllocator> m_owner;
  uint32_t m_blockSize;
  uint32_t m_blockCount;
  SSwapExtent m_extent;
  SMemoryHolder m_memory;
  std::vector<std::weak_ptr<QVSwapMemoryBlock>> m_slots;
  std::vector<uint32_t> m_freeMap;  // a set bit marks a free slot
  uint32_t m_freeCount;
  std::atomic<uint32_t> m_lockCount{0};
  std::atomic<int32_t> m_busyCount{0};
  std::atomic<uint64_t> m_lastUse{0};
  uint32_t m_serial;
  QVSwapMemoryBlockCollector* m_previous = nullptr;
  QVSwapMemoryBlockCollector* m_next = nullptr;
  SpinLockWord m_spinLock{0};
};

}  // namespace Quivane
