#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/QVData.h"

namespace Quivane {

class QVStream;
class QVString;

// Buffered reader of typed values over any readable stream: big-endian unless a name says
// LE. The stream is read a buffer (its size hint) at a time; a refill keeps the unread
// bytes, and a move back a little reuses what is still buffered. Reading past the end of
// the stream raises QVException 1; failures of the stream itself propagate unchanged.
class QVImportStream {
 public:
  // QVException 2 for a missing or non-readable stream.
  explicit QVImportStream(std::shared_ptr<QVStream> stream);
  virtual ~QVImportStream();

  QVImportStream(const QVImportStream&) = delete;
  QVImportStream& operator=(const QVImportStream&) = delete;

  // Signed fields are read through the unsigned readers of their width.
  uint8_t ReadUInt8() { return *Take(1); }
  uint16_t ReadUInt16() { return Load<uint16_t>(true); }
  uint32_t ReadUInt32() { return Load<uint32_t>(true); }
  uint64_t ReadUInt64() { return Load<uint64_t>(true); }
  int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
  float ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }
  double ReadDouble() { return std::bit_cast<double>(ReadUInt64()); }
  uint16_t ReadUInt16LE() { return Load<uint16_t>(false); }
  uint32_t ReadUInt32LE() { return Load<uint32_t>(false); }
  uint64_t ReadUInt64LE() { return Load<uint64_t>(false); }
  double ReadDoubleLE() { return std::bit_cast<double>(ReadUInt64LE()); }
  // QVException 2 for a negative count, 1 when the stream ends first.
  void ReadBytes(void* destination, int32_t count);
  // Reads a stored string only as far as it agrees with `expected`: a count of another
  // length stops after the count, a differing unit stops after that unit.
  bool ReadStringAndCompare(const QVString& expected);

  int64_t GetPosition() const;
  // QVException 2 for a negative position.
  void SetPosition(int64_t position);
  int64_t GetLength();

 private:
  bool IsPending() const { return m_offset > m_filled; }

  const uint8_t* Take(int32_t count) {
    if (m_filled - m_offset < count) Refill(count);
    const uint8_t* at = m_bytes + m_offset;
    m_offset += count;
    return at;
  }
  // Makes `count` bytes available at the offset or raises QVException 1.
  void Refill(int32_t count);
  void RefillAtPending(int64_t length);
  void RefillAfterOffset(int64_t length);
  void ReadFromStream(int64_t position, uint8_t* destination, int64_t count);

  template <class T>
  T Load(bool bigEndian) {
    T value;
    std::memcpy(&value, Take(sizeof(T)), sizeof(T));
    if (bigEndian != (std::endian::native == std::endian::big)) value = ByteSwapped(value);
    return value;
  }
  template <class T>
  static T ByteSwapped(T value) {
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(value));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(value));
    if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(value));
  }

  std::shared_ptr<QVStream> m_stream;
  QVData m_buffer;
  uint8_t* m_bytes = nullptr;  // storage of m_buffer once it is sized
  int32_t m_bufferSize;
  int64_t m_pendingPosition = 0;
  int64_t m_bufferStart = 0;
  int32_t m_offset = 0;  // m_filled + 1 while a pending position lies outside the buffer
  int32_t m_filled = 0;
};

}  // namespace Quivane
