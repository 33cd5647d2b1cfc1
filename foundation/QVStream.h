#pragma once

#include <cstdint>

namespace Quivane {

// Positioned byte stream: a caller sets the position and then reads or writes a block.
// The buffered readers and writers of typed values sit on top of any stream and size their
// buffers from its hint.
class QVStream {
 public:
  QVStream(int32_t bufferSizeHint, bool writable, bool readable);
  virtual ~QVStream();

  QVStream(const QVStream&) = delete;
  QVStream& operator=(const QVStream&) = delete;

  virtual void Write(const void* bytes, int32_t count) = 0;
  virtual void Read(void* destination, int32_t count) = 0;
  virtual void Seek(uint64_t position) = 0;
  virtual int64_t GetPosition() = 0;
  virtual void SetLength(uint64_t length) = 0;
  virtual int64_t GetLength() = 0;

  int32_t GetBufferSizeHint() const { return m_bufferSizeHint; }
  bool IsWritable() const { return m_writable; }
  bool IsReadable() const { return m_readable; }

 private:
  int32_t m_bufferSizeHint;
  bool m_writable;
  bool m_readable;
};

}  // namespace Quivane
