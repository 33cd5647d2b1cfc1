#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/QVAllocator.h"
#include "foundation/QVString.h"
#include "foundation/swap/QVSwapFile.h"

namespace Quivane {

class QVSwapMemoryBlock;
class QVSwapMemoryBlockCollector;
class QVSwapMemoryBlockCollectorContainer;
class QVSwapVirtualMemoryPool;

struct SSwapAllocatorStatistics {
  int64_t evictions = 0;
  int64_t writeOuts = 0;
  int64_t memoryFetches = 0;
  int64_t readBacks = 0;
  int64_t sorts = 0;
};

// Hands out fixed-size memory blocks grouped in collectors, each collector owning one
// chunk of memory that it gets on the first lock of one of its blocks. When memory runs
// short the least recently used idle collector is evicted: an eviction hook may compress
// its blocks away, what stays valid goes to the swap file, and the chunk is reused. A
// later lock of an evicted block restores its whole collector.
class QVSwapAllocator {
 public:
  using BlockHandle = std::shared_ptr<QVSwapMemoryBlock>;
  using EvictionHook = std::function<void(QVSwapMemoryBlockCollector*)>;

  static constexpr int32_t kRawKind = 0;
  static constexpr int32_t kCompressedKind = 1;
  static constexpr int32_t kBlockStep = 8192;
  static constexpr uint64_t kSortInterval = 5000;
  // Locks a thread counts before adding them to the shared lock clock.
  static constexpr uint64_t kClockBatch = 256;
  // Memory left to the rest of the system before the last-resort allocation gives up.
  static constexpr int64_t kPhysicalReserve = 67108864;

  static std::shared_ptr<QVSwapAllocator> Create(int32_t chunkBytes, int64_t byteLimit, int32_t kind);
  QVSwapAllocator(const QVSwapAllocator&) = delete;
  QVSwapAllocator& operator=(const QVSwapAllocator&) = delete;
  virtual ~QVSwapAllocator();

  // Both return 1 when the allocator has a swap file afterwards, else 0.
  int32_t ConfigureRaw(int64_t virtualThreshold, const QVSwapFolderList& folders, int64_t growthBytes,
                       int64_t maximumBytes, const QVString& folderName, int32_t stripeCount,
                       std::shared_ptr<QVSwapVirtualMemoryPool> pool);
  int32_t ConfigureCompressed(int64_t virtualThreshold, std::shared_ptr<QVSwapFile> swapFile,
                              int32_t stripeCount, std::shared_ptr<QVSwapVirtualMemoryPool> pool);
  void SetEvictionHook(EvictionHook hook);

  // Fills an empty handle with a block of at least `size` bytes (8 KiB steps); a handle
  // that holds a block is left alone. Sizes above the chunk size throw QVException 2.
  void Allocate(BlockHandle& handle, int32_t size);
  // The block's bytes, valid until the matching UnlockBlock; null for an empty handle.
  // Throws QVAllocException 400 when no memory can be had for the block's collector.
  uint8_t* LockBlock(const BlockHandle& handle, bool readOnly);
  void UnlockBlock(const BlockHandle& handle);
  // Gives the block's slot back; called when the block is destroyed.
  void FreeBlock(QVSwapMemoryBlock* block);

  // Fills the holder with one chunk, or leaves it empty.
  void AcquireMemory(SMemoryHolder& holder);
  // Empties the least recently used evictable collector into the holder.
  void Evict(SMemoryHolder& holder, const EvictionHook& hook);
  void WriteOut(QVSwapMemoryBlockCollector* collector);
  // Evict with the allocator's own hook or none; 1 when memory was obtained.
  int32_t EvictWithHook(SMemoryHolder& holder);
  int32_t EvictWithoutHook(SMemoryHolder& holder);

  int32_t GetKind() const { return m_kind; }
  int32_t GetChunkBytes() const { return m_chunkBytes; }
  int64_t GetBytesInUse() const { return m_bytesInUse.load(); }
  int64_t GetByteLimit() const { return m_byteLimit; }
  int64_t GetVirtualThreshold() const { return m_virtualThreshold; }
  uint64_t GetLockClock() const { return m_lockClock.load(std::memory_order_relaxed); }
  std::shared_ptr<QVSwapFile> GetSwapFile() const { return m_swapFile; }
  QVSwapMemoryBlockCollectorContainer& GetContainer() const { return *m_container; }
  SSwapAllocatorStatistics GetStatistics() const;

 private:
  QVSwapAllocator(int32_t chunkBytes, int64_t byteLimit, int32_t kind);

  uint8_t* LockAndStamp(QVSwapMemoryBlockCollector* collector, QVSwapMemoryBlock* block, bool readOnly);
  uint64_t AdvanceLockClock();
  void Restore(QVSwapMemoryBlockCollector* collector);
  void GiveBackMemory(SMemoryHolder& memory);
  void FinishEviction(QVSwapMemoryBlockCollector* victim, SMemoryHolder& holder);
  void KeepResident(QVSwapMemoryBlockCollector* victim);
  void DiscardEmptyVictim(QVSwapMemoryBlockCollector* victim, SMemoryHolder& holder);
  int32_t EvictAndUncount(SMemoryHolder& holder, const EvictionHook& hook);

  std::weak_ptr<QVSwapAllocator> m_self;
  int32_t m_kind;
  std::shared_ptr<QVSwapFile> m_swapFile;
  int32_t m_chunkBytes;
  std::shared_ptr<QVSwapMemoryBlockCollectorContainer> m_container;
  std::atomic<int64_t> m_bytesInUse{0};
  int64_t m_byteLimit;
  int64_t m_virtualThreshold = 0;
  std::atomic<uint64_t> m_lockClock{0};
  EvictionHook m_hook;
  std::shared_ptr<QVSwapVirtualMemoryPool> m_pool;
  std::atomic<int64_t> m_evictions{0};
  std::atomic<int64_t> m_writeOuts{0};
  std::atomic<int64_t> m_memoryFetches{0};
  std::atomic<int64_t> m_readBacks{0};
  std::atomic<int64_t> m_sorts{0};
};

}  // namespace Quivane
