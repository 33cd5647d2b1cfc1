#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/QVAllocException.h"

namespace Quivane {

class QVImportStream;

// The capacity a buffer that must grow takes: half as much again, truncated toward zero.
// Throws QVAllocException 400 when that no longer fits in 32 bits.
constexpr int32_t GrowCapacity(int32_t capacity) {
  const int64_t grown = static_cast<int64_t>(capacity) * 3 / 2;
  if (grown > std::numeric_limits<int32_t>::max() || grown < std::numeric_limits<int32_t>::min())
    ThrowQVAllocException(400, grown);
  return static_cast<int32_t>(grown);
}

// A buffer through which compressed block data travels: into and out of documents, and
// between a block and its compressor.
class QVCompressedMemoryStream {
 public:
  static std::shared_ptr<QVCompressedMemoryStream> Create(int32_t capacity);

  explicit QVCompressedMemoryStream(int32_t capacity);
  QVCompressedMemoryStream(const QVCompressedMemoryStream&) = delete;
  QVCompressedMemoryStream& operator=(const QVCompressedMemoryStream&) = delete;
  virtual ~QVCompressedMemoryStream();

  // Both throw QVAllocException 400 with `count` when it is above the capacity (or negative),
  // and keep the buffer as it was. Null bytes set nothing.
  void SetData(const uint8_t* bytes, int32_t count, int32_t rawSize);
  void ReadData(QVImportStream& stream, int32_t count, int32_t rawSize);
  // False, changing nothing, for a length above the capacity or below zero.
  bool SetLength(int32_t length);
  void SetRawSize(int32_t rawSize) { m_rawSize = rawSize; }
  // Replaces a smaller buffer by one of `capacity` bytes; the contents are dropped.
  void EnsureCapacity(int32_t capacity);

  uint8_t* GetBuffer() const { return m_buffer; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetLength() const { return m_length; }
  int32_t GetRawSize() const { return m_rawSize; }

 private:
  void CheckCount(int32_t count) const;

  uint8_t* m_buffer = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
  int32_t m_rawSize = 0;
};

}  // namespace Quivane
