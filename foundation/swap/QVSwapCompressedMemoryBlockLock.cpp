#include "foundation/swap/QVSwapCompressedMemoryBlockLock.h"

namespace Quivane {

QVSwapCompressedMemoryBlockLock::QVSwapCompressedMemoryBlockLock(QVSwapCompressedMemoryBlock::Handle handle,
                                                                 bool readOnly)
    : m_handle(std::move(handle)), m_bytes(m_handle ? m_handle->Lock(readOnly) : nullptr) {}

QVSwapCompressedMemoryBlockLock::~QVSwapCompressedMemoryBlockLock() {
  if (!m_handle) return;
  try {
    m_handle->Unlock();
  } catch (...) {
    // A destructor must not throw.
  }
}

}  // namespace Quivane
