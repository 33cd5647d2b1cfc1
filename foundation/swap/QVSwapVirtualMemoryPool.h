#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "foundation/QVAllocator.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/SpinLockGuard.h"

namespace Quivane {

class QVSwapAllocator;

// The chunks of memory both swap allocators draw from. A queue of spare chunks means a
// collector being restored seldom waits for the system; fresh chunks are made only while
// the process stays within its virtual-memory threshold, and beyond it memory is freed up
// by evicting collectors of the raw or the compressed allocator, whichever holds more.
//
// The pool lock is only ever tried: a thread that finds it taken allocates or frees
// directly, so no thread holding a collector's stripe waits on the pool.
class QVSwapVirtualMemoryPool {
 public:
  // Empty unless both allocators are given; the chunk size is the raw allocator's.
  static std::shared_ptr<QVSwapVirtualMemoryPool> Create(
      int32_t lowBound, int32_t highBound, int64_t virtualThreshold,
      const std::shared_ptr<QVSwapAllocator>& rawAllocator, int64_t balanceThreshold,
      const std::shared_ptr<QVSwapAllocator>& compressedAllocator);
  QVSwapVirtualMemoryPool(const QVSwapVirtualMemoryPool&) = delete;
  QVSwapVirtualMemoryPool& operator=(const QVSwapVirtualMemoryPool&) = delete;
  virtual ~QVSwapVirtualMemoryPool();

  // Fills the holder with one chunk, or leaves it empty.
  void GetMemory(SMemoryHolder& holder, const QVSwapAllocator* requester);
  // Takes a chunk back (at most high bound + 1 stay queued); empties the holder.
  void ReturnMemory(SMemoryHolder& holder);
  // Makes a fresh chunk or frees one up by eviction.
  void AllocateFresh(SMemoryHolder& holder, const QVSwapAllocator* requester);

  size_t GetSpareCount() const;

 private:
  QVSwapVirtualMemoryPool(int32_t lowBound, int32_t highBound, int64_t virtualThreshold,
                          const std::shared_ptr<QVSwapAllocator>& rawAllocator, int64_t balanceThreshold,
                          const std::shared_ptr<QVSwapAllocator>& compressedAllocator);

  void TakeFront(SMemoryHolder& holder);

  std::deque<SMemoryHolder> m_spares;
  std::weak_ptr<QVSwapAllocator> m_rawAllocator;
  std::weak_ptr<QVSwapAllocator> m_compressedAllocator;
  mutable QVCriticalSection m_lock;
  SpinLockWord m_refillFlag{0};
  int32_t m_chunkBytes;
  int32_t m_lowBound;
  int32_t m_highBound;
  int64_t m_balanceThreshold;
  int64_t m_virtualThreshold;
};

}  // namespace Quivane
