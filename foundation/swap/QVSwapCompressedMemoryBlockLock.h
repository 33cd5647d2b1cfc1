#pragma once

#include <cstdint>

#include "foundation/swap/QVSwapCompressedMemoryBlock.h"

namespace Quivane {

// Locks a block for the guard's life; a failing unlock is swallowed.
class QVSwapCompressedMemoryBlockLock {
 public:
  QVSwapCompressedMemoryBlockLock(QVSwapCompressedMemoryBlock::Handle handle, bool readOnly);
  QVSwapCompressedMemoryBlockLock(const QVSwapCompressedMemoryBlockLock&) = delete;
  QVSwapCompressedMemoryBlockLock& operator=(const QVSwapCompressedMemoryBlockLock&) = delete;
  ~QVSwapCompressedMemoryBlockLock();

  uint8_t* Get() const { return m_bytes; }

 private:
  QVSwapCompressedMemoryBlock::Handle m_handle;
  uint8_t* m_bytes;
};

}  // namespace Quivane
