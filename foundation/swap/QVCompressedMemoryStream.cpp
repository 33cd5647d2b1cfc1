#include "foundation/swap/QVCompressedMemoryStream.h"

#include <cstring>

#include "foundation/QVAllocException.h"
#include "foundation/QVAllocator.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

constexpr int16_t kOutOfMemory = 400;

uint8_t* AllocateBuffer(int32_t capacity) {
  if (capacity <= 0) return nullptr;
  return static_cast<uint8_t*>(QVAllocator::VirtualAllocate(QVAllocator::GetShared(), capacity));
}

}  // namespace

std::shared_ptr<QVCompressedMemoryStream> QVCompressedMemoryStream::Create(int32_t capacity) {
  return std::make_shared<QVCompressedMemoryStream>(capacity);
}

QVCompressedMemoryStream::QVCompressedMemoryStream(int32_t capacity)
    : m_buffer(AllocateBuffer(capacity)), m_capacity(capacity > 0 ? capacity : 0) {}

QVCompressedMemoryStream::~QVCompressedMemoryStream() { QVAllocator::Free(m_buffer); }

void QVCompressedMemoryStream::CheckCount(int32_t count) const {
  if (count < 0 || count > m_capacity) ThrowQVAllocException(kOutOfMemory, count);
}

void QVCompressedMemoryStream::SetData(const uint8_t* bytes, int32_t count, int32_t rawSize) {
  if (!bytes) return;
  CheckCount(count);
  if (count > 0) std::memcpy(m_buffer, bytes, static_cast<size_t>(count));
  m_length = count;
  m_rawSize = rawSize;
}

void QVCompressedMemoryStream::ReadData(QVImportStream& stream, int32_t count, int32_t rawSize) {
  CheckCount(count);
  stream.ReadBytes(m_buffer, count);
  m_length = count;
  m_rawSize = rawSize;
}

bool QVCompressedMemoryStream::SetLength(int32_t length) {
  if (length < 0 || length > m_capacity) return false;
  m_length = length;
  return true;
}

void QVCompressedMemoryStream::EnsureCapacity(int32_t capacity) {
  if (capacity <= m_capacity) return;
  uint8_t* replacement = AllocateBuffer(capacity);
  QVAllocator::Free(m_buffer);
  m_buffer = replacement;
  m_capacity = capacity;
  m_length = 0;
}

}  // namespace Quivane
