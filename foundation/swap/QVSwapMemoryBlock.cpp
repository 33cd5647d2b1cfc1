#include "foundation/swap/QVSwapMemoryBlock.h"

#include "foundation/swap/QVSwapAllocator.h"

namespace Quivane {

QVSwapMemoryBlock::QVSwapMemoryBlock(std::shared_ptr<QVSwapAllocator> allocator,
                                     QVSwapMemoryBlockCollector* collector, uint8_t slot)
    : m_allocator(std::move(allocator)), m_collector(collector), m_slot(slot) {}

QVSwapMemoryBlock::~QVSwapMemoryBlock() {
  if (m_collector == nullptr || m_slot == kNoSlot || !m_allocator) return;
  // Freeing the slot detaches this block and drops its allocator reference, which may be
  // the last one: keep the allocator alive until FreeBlock has returned.
  const std::shared_ptr<QVSwapAllocator> allocator = m_allocator;
  try {
    allocator->FreeBlock(this);
  } catch (...) {
    // A destructor must not throw; the slot then stays with its collector.
  }
}

void QVSwapMemoryBlock::Detach() {
  m_collector = nullptr;
  m_allocator.reset();
  m_slot = kNoSlot;
}

}  // namespace Quivane
