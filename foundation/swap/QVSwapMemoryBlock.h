#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Quivane {

class QVSwapAllocator;
class QVSwapCompressedMemoryBlock;
class QVSwapMemoryBlockCollector;

// The handle of one slot of a collector: the bytes of one raw image block or of one
// compressed copy live there. Held by shared pointer; the last holder's release gives the
// slot back to its allocator.
// Aligned to a cache line: a write lock sets its flags, which must not slow down threads
// locking neighbouring blocks.
class alignas(64) QVSwapMemoryBlock {
 public:
  static constexpr uint32_t kModified = 1;    // changed since the last write-out
  static constexpr uint32_t kValid = 2;       // the bytes were initialised
  static constexpr uint32_t kSwappedOut = 4;  // the current bytes are only in the swap file
  static constexpr uint8_t kNoSlot = 255;

  QVSwapMemoryBlock(std::shared_ptr<QVSwapAllocator> allocator, QVSwapMemoryBlockCollector* collector,
                    uint8_t slot);
  QVSwapMemoryBlock(const QVSwapMemoryBlock&) = delete;
  QVSwapMemoryBlock& operator=(const QVSwapMemoryBlock&) = delete;
  ~QVSwapMemoryBlock();

  QVSwapMemoryBlockCollector* GetCollector() const { return m_collector; }
  uint8_t GetSlot() const { return m_slot; }

  uint32_t GetFlags() const { return m_flags.load(std::memory_order_relaxed); }
  bool HasFlags(uint32_t flags) const { return (GetFlags() & flags) == flags; }
  void AddFlags(uint32_t flags) { m_flags.fetch_or(flags, std::memory_order_relaxed); }
  void ClearFlags(uint32_t flags) { m_flags.fetch_and(~flags, std::memory_order_relaxed); }

  std::weak_ptr<QVSwapCompressedMemoryBlock> GetOwner() const { return m_owner; }
  void SetOwner(std::weak_ptr<QVSwapCompressedMemoryBlock> owner) { m_owner = std::move(owner); }

  // Called when the slot is freed: the block no longer names a collector or a slot and no
  // longer keeps the allocator alive.
  void Detach();

 private:
  std::shared_ptr<QVSwapAllocator> m_allocator;
  QVSwapMemoryBlockCollector* m_collector;
  uint8_t m_slot;
  std::atomic<uint32_t> m_flags{0};
  std::weak_ptr<QVSwapCompressedMemoryBlock> m_owner;
};

}  // namespace Quivane
