#include "foundation/swap/QVSwapMemoryBlockLock.h"

#include "foundation/swap/QVSwapAllocator.h"

namespace Quivane {

QVSwapMemoryBlockLock::QVSwapMemoryBlockLock(QVSwapAllocator& allocator,
                                             std::shared_ptr<QVSwapMemoryBlock> block, bool readOnly)
    : m_allocator(allocator), m_block(std::move(block)), m_bytes(m_allocator.LockBlock(m_block, readOnly)) {}

QVSwapMemoryBlockLock::~QVSwapMemoryBlockLock() {
  try {
    m_allocator.UnlockBlock(m_block);
  } catch (...) {
    // A destructor must not throw.
  }
}

}  // namespace Quivane
