#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/QVData.h"

namespace Quivane {

class QVStream;
class QVString;

// Buffered writer of typed values over any writable stream: big-endian unless a name says
// LE. Bytes gather in a buffer of the stream's size hint and reach the stream on Flush,
// GetLength, a write that does not fit, or destruction. A caller may move back to patch a
// field that still lies in the buffer, or jump anywhere; a jump outside the buffer is
// remembered as a pending position and taken at the next flush.
//
// The destructor flushes too, but cannot report a failure: a caller that must know the
// bytes arrived calls Flush, which raises the stream's failure and keeps the bytes that did
// not go out in the buffer.
class QVExportStream {
 public:
  // QVException 2 for a missing or non-writable stream.
  explicit QVExportStream(std::shared_ptr<QVStream> stream);
  virtual ~QVExportStream();

  QVExportStream(const QVExportStream&) = delete;
  QVExportStream& operator=(const QVExportStream&) = delete;

  void WriteUInt8(uint8_t value) { *Reserve(1) = value; }
  void WriteInt8(int8_t value) { WriteUInt8(static_cast<uint8_t>(value)); }
  void WriteUInt16(uint16_t value) { Store(value, true); }
  void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
  void WriteUInt32(uint32_t value) { Store(value, true); }
  void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
  void WriteUInt64(uint64_t value) { Store(value, true); }
  void WriteInt64(int64_t value) { WriteUInt64(static_cast<uint64_t>(value)); }
  void WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }
  void WriteDouble(double value) { WriteUInt64(std::bit_cast<uint64_t>(value)); }
  void WriteUInt16LE(uint16_t value) { Store(value, false); }
  void WriteInt16LE(int16_t value) { WriteUInt16LE(static_cast<uint16_t>(value)); }
  void WriteUInt32LE(uint32_t value) { Store(value, false); }
  void WriteInt32LE(int32_t value) { WriteUInt32LE(static_cast<uint32_t>(value)); }
  void WriteUInt64LE(uint64_t value) { Store(value, false); }
  void WriteDoubleLE(double value) { WriteUInt64LE(std::bit_cast<uint64_t>(value)); }
  // QVException 2 for a negative count.
  void WriteBytes(const void* bytes, int32_t count);
  // The 32-bit unit count, then every UTF-16 unit as a 16-bit value.
  void WriteString(const QVString& text);

  int64_t GetPosition() const;
  // QVException 2 for a negative position.
  void SetPosition(int64_t position);
  void Flush();
  // Flushes, then gives the stream's length.
  int64_t GetLength();
  uint8_t* GetBuffer();
  // Changes the stream's length without flushing the buffer first.
  void SetLength(uint64_t length);

 private:
  int32_t Offset() const;
  int32_t WrittenEnd() const;
  void SyncWrittenEnd() { m_writtenEnd = WrittenEnd(); }
  void PlaceCursor(int32_t offset);

  // Room for `count` bytes at the cursor; flushes first when they do not fit.
  uint8_t* Reserve(int32_t count) {
    if (m_limit - m_cursor < count) MakeRoom(count);
    uint8_t* at = m_cursor;
    m_cursor += count;
    return at;
  }
  void MakeRoom(int32_t count);

  // The buffer has no alignment for values, so they are stored through memcpy; the
  // compiler turns it into one plain store of the value's width.
  template <class T>
  void Store(T value, bool bigEndian) {
    if (bigEndian != (std::endian::native == std::endian::big)) value = ByteSwapped(value);
    std::memcpy(Reserve(sizeof(T)), &value, sizeof(T));
  }
  static uint16_t ByteSwapped(uint16_t value) { return __builtin_bswap16(value); }
  static uint32_t ByteSwapped(uint32_t value) { return __builtin_bswap32(value); }
  static uint64_t ByteSwapped(uint64_t value) { return __builtin_bswap64(value); }

  std::shared_ptr<QVStream> m_stream;
  QVData m_buffer;
  int32_t m_bufferSize;
  int64_t m_pendingPosition = 0;
  int64_t m_bufferStart = 0;
  // The write offset is m_cursor - m_bytes. While a pending position lies outside the buffer,
  // or before the buffer is sized, the cursor equals the limit so every write takes the slow
  // path first.
  bool m_pending = false;
  uint8_t* m_bytes = nullptr;
  uint8_t* m_cursor = nullptr;
  uint8_t* m_limit = nullptr;
  // Bytes at the front of the buffer that hold data, as of the last move of the cursor
  // backwards; the true end is the larger of this and the cursor's offset.
  int32_t m_writtenEnd = 0;
};

}  // namespace Quivane
