#include "foundation/swap/QVSwapMemoryBlockCollector.h"

#include <bit>
#include <cstring>

#include "foundation/QVFileHandle.h"
#include "foundation/swap/QVSwapMemoryBlock.h"

namespace Quivane {

namespace {

constexpr uint32_t kBitsPerWord = 32;

std::atomic<uint32_t> s_lastSerial{0};

// A view of a collector's extent in a segment file: offsets are relative to the extent.
class ExtentWindow {
 public:
  ExtentWindow(QVFileHandle& handle, int64_t base) : m_handle(handle), m_base(base) {}

  bool Write(int64_t offset, const uint8_t* bytes, int32_t count) {
    return Seek(offset) && m_handle.Write(bytes, count) == count;
  }
  bool Read(int64_t offset, uint8_t* bytes, int32_t count) {
    return Seek(offset) && m_handle.Read(bytes, count) == count;
  }

 private:
  bool Seek(int64_t offset) { return m_handle.Seek(static_cast<uint64_t>(m_base + offset), 0); }

  QVFileHandle& m_handle;
  int64_t m_base;
};

}  // namespace

QVSwapMemoryBlockCollector::QVSwapMemoryBlockCollector(std::weak_ptr<QVSwapAllocator> owner,
                                                       uint32_t blockSize, uint32_t blockCount)
    : m_owner(std::move(owner)),
      m_blockSize(blockSize),
      m_blockCount(blockCount),
      m_slots(blockCount),
      m_freeMap((blockCount + kBitsPerWord - 1) / kBitsPerWord, ~uint32_t{0}),
      m_freeCount(blockCount),
      m_serial(s_lastSerial.fetch_add(1) + 1) {
  // Bits beyond the last slot stay clear so they are never handed out.
  const uint32_t tail = blockCount % kBitsPerWord;
  if (tail != 0) m_freeMap.back() = (uint32_t{1} << tail) - 1;
}

QVSwapMemoryBlockCollector::~QVSwapMemoryBlockCollector() = default;

std::shared_ptr<QVSwapMemoryBlock> QVSwapMemoryBlockCollector::AllocateSlot() {
  if (m_freeCount == 0) return {};
  for (size_t word = 0; word < m_freeMap.size(); ++word) {
    if (m_freeMap[word] == 0) continue;
    const auto bit = static_cast<uint32_t>(std::countr_zero(m_freeMap[word]));
    const auto slot = static_cast<uint32_t>(word) * kBitsPerWord + bit;
    auto block = std::make_shared<QVSwapMemoryBlock>(m_owner.lock(), this, static_cast<uint8_t>(slot));
    m_slots[slot] = block;
    block->ClearFlags(QVSwapMemoryBlock::kModified | QVSwapMemoryBlock::kValid |
                      QVSwapMemoryBlock::kSwappedOut);
    m_freeMap[word] &= ~(uint32_t{1} << bit);
    --m_freeCount;
    return block;
  }
  return {};
}

void QVSwapMemoryBlockCollector::FreeSlot(QVSwapMemoryBlock* block) {
  const uint32_t slot = block->GetSlot();
  if (block->GetCollector() != this || slot >= m_blockCount) return;
  m_freeMap[slot / kBitsPerWord] |= uint32_t{1} << (slot % kBitsPerWord);
  ++m_freeCount;
  m_slots[slot].reset();
  block->Detach();
}

uint8_t* QVSwapMemoryBlockCollector::LockSlot(QVSwapMemoryBlock* block, bool readOnly) {
  if (!HasMemory()) return nullptr;
  m_lockCount.fetch_add(1, std::memory_order_relaxed);
  if (!readOnly) block->AddFlags(QVSwapMemoryBlock::kModified);
  uint8_t* address = SlotAddress(block->GetSlot());
  if (!block->HasFlags(QVSwapMemoryBlock::kValid)) {
    std::memset(address, 0, m_blockSize);
    // The zeros differ from whatever the extent holds for this slot, so they must be
    // written at the next write-out even when the lock was read-only.
    block->AddFlags(QVSwapMemoryBlock::kValid | QVSwapMemoryBlock::kModified);
  }
  return address;
}

uint32_t QVSwapMemoryBlockCollector::UnlockSlot(QVSwapMemoryBlock* /*block*/) {
  uint32_t count = m_lockCount.load(std::memory_order_relaxed);
  while (count > 0 && !m_lockCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
  }
  return count;
}

uint8_t* QVSwapMemoryBlockCollector::GetSlotAddress(const QVSwapMemoryBlock* block) const {
  return HasMemory() ? SlotAddress(block->GetSlot()) : nullptr;
}

std::shared_ptr<QVSwapMemoryBlock> QVSwapMemoryBlockCollector::GetSlotBlock(uint32_t slot) const {
  return slot < m_blockCount ? m_slots[slot].lock() : nullptr;
}

void QVSwapMemoryBlockCollector::AdoptMemory(SMemoryHolder& holder) {
  m_memory = std::move(holder);
  holder = SMemoryHolder{};
}

SMemoryHolder QVSwapMemoryBlockCollector::TakeMemory() {
  SMemoryHolder memory = std::move(m_memory);
  m_memory = SMemoryHolder{};
  return memory;
}

SSwapExtent QVSwapMemoryBlockCollector::TakeExtent() {
  const SSwapExtent extent = m_extent;
  m_extent = SSwapExtent{};
  return extent;
}

bool QVSwapMemoryBlockCollector::WriteToFile(QVFileHandle& handle) {
  ExtentWindow window(handle, m_extent.offset);
  bool success = true;
  for (uint32_t slot = 0; slot < m_blockCount; ++slot) {
    const auto block = m_slots[slot].lock();
    if (!block) continue;
    if (block->HasFlags(QVSwapMemoryBlock::kModified)) {
      // A failed write keeps the modified flag, so the block is never taken as saved.
      if (window.Write(static_cast<int64_t>(slot) * m_blockSize, SlotAddress(slot),
                       static_cast<int32_t>(m_blockSize))) {
        block->ClearFlags(QVSwapMemoryBlock::kModified);
      } else {
        success = false;
      }
    }
    block->AddFlags(QVSwapMemoryBlock::kSwappedOut);
  }
  return success;
}

bool QVSwapMemoryBlockCollector::ReadFromFile(QVFileHandle& handle) {
  ExtentWindow window(handle, m_extent.offset);
  bool success = true;
  for (uint32_t slot = 0; slot < m_blockCount; ++slot) {
    const auto block = m_slots[slot].lock();
    if (!block) continue;
    if (block->HasFlags(QVSwapMemoryBlock::kSwappedOut | QVSwapMemoryBlock::kValid) &&
        !window.Read(static_cast<int64_t>(slot) * m_blockSize, SlotAddress(slot),
                     static_cast<int32_t>(m_blockSize))) {
      success = false;
    }
  }
  // All or nothing: after a failure every block still names the file as its only copy.
  if (!success) return false;
  for (const auto& weak : m_slots) {
    if (const auto block = weak.lock()) block->ClearFlags(QVSwapMemoryBlock::kSwappedOut);
  }
  return true;
}

void QVSwapMemoryBlockCollector::ClearAfterFailedRead() {
  if (!HasMemory()) return;
  std::memset(m_memory.base, 0, static_cast<size_t>(GetByteSize()));
  for (const auto& weak : m_slots) {
    const auto block = weak.lock();
    if (block && block->HasFlags(QVSwapMemoryBlock::kValid)) {
      block->AddFlags(QVSwapMemoryBlock::kModified);
    }
  }
}

bool QVSwapMemoryBlockCollector::HasValidBlock() const {
  for (const auto& weak : m_slots) {
    const auto block = weak.lock();
    if (block && block->HasFlags(QVSwapMemoryBlock::kValid)) return true;
  }
  return false;
}

void QVSwapMemoryBlockCollector::LowerBusy() {
  int32_t count = m_busyCount.load(std::memory_order_relaxed);
  while (count > 0 && !m_busyCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
  }
}

bool QVSwapMemoryBlockCollector::HasMemory() const {
  return !m_memory.IsEmpty() && m_memory.size >= GetByteSize();
}

uint8_t* QVSwapMemoryBlockCollector::SlotAddress(uint32_t slot) const {
  return static_cast<uint8_t*>(m_memory.base) + static_cast<size_t>(slot) * m_blockSize;
}

}  // namespace Quivane
