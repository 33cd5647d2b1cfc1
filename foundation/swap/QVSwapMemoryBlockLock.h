#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVSwapAllocator;
class QVSwapMemoryBlock;

// Locks a memory block for the guard's lifetime and hands out its bytes.
class QVSwapMemoryBlockLock {
 public:
  QVSwapMemoryBlockLock(QVSwapAllocator& allocator, std::shared_ptr<QVSwapMemoryBlock> block, bool readOnly);
  QVSwapMemoryBlockLock(const QVSwapMemoryBlockLock&) = delete;
  QVSwapMemoryBlockLock& operator=(const QVSwapMemoryBlockLock&) = delete;
  // Unlocks; a failure of the unlock is swallowed.
  ~QVSwapMemoryBlockLock();

  uint8_t* Get() const { return m_bytes; }

 private:
  QVSwapAllocator& m_allocator;
  std::shared_ptr<QVSwapMemoryBlock> m_block;
  uint8_t* m_bytes;
};

}  // namespace Quivane
