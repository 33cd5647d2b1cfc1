#include "foundation/QVExportStream.h"

#include <algorithm>

#include "foundation/QVException.h"
#include "foundation/QVStream.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

constexpr int32_t kMinimumBufferSize = 16;

}  // namespace

QVExportStream::QVExportStream(std::shared_ptr<QVStream> stream) : m_stream(std::move(stream)) {
  if (!m_stream || !m_stream->IsWritable()) ThrowQVException(2);
  m_bufferSize = std::max(m_stream->GetBufferSizeHint(), kMinimumBufferSize);
}

QVExportStream::~QVExportStream() {
  try {
    Flush();
  } catch (...) {
    // Nobody can be told here; callers that must know call Flush themselves.
  }
}

void QVExportStream::WriteBytes(const void* bytes, int32_t count) {
  if (count < 0) ThrowQVException(2);
  if (count <= m_bufferSize) {
    MemoryCopy(Reserve(count), bytes, count);
    return;
  }
  Flush();
  m_stream->Seek(static_cast<uint64_t>(m_bufferStart));
  m_stream->Write(bytes, count);
  m_bufferStart += count;
}

void QVExportStream::WriteString(const QVString& text) {
  int32_t length = text.GetLength();
  const char16_t* units = text.GetBuffer();
  WriteUInt32(static_cast<uint32_t>(length));
  for (int32_t i = 0; i < length; ++i) WriteUInt16(units[i]);
}

int64_t QVExportStream::GetPosition() const {
  return m_pending ? m_pendingPosition : m_bufferStart + Offset();
}

void QVExportStream::SetPosition(int64_t position) {
  if (position < 0) ThrowQVException(2);
  if (position == GetPosition()) return;
  SyncWrittenEnd();
  m_pendingPosition = position;
  int64_t inBuffer = position - m_bufferStart;
  m_pending = !(inBuffer >= 0 && inBuffer <= m_writtenEnd);
  PlaceCursor(m_pending ? 0 : static_cast<int32_t>(inBuffer));
}

void QVExportStream::Flush() {
  SyncWrittenEnd();
  if (m_writtenEnd > 0) {
    m_stream->Seek(static_cast<uint64_t>(m_bufferStart));
    m_stream->Write(m_bytes, m_writtenEnd);
  }
  m_bufferStart = m_pending ? m_pendingPosition : m_bufferStart + Offset();
  m_pending = false;
  m_writtenEnd = 0;
  PlaceCursor(0);
}

int64_t QVExportStream::GetLength() {
  Flush();
  return m_stream->GetLength();
}

uint8_t* QVExportStream::GetBuffer() {
  if (!m_bytes) {
    int32_t offset = Offset();
    m_bytes = m_buffer.SetSize(m_bufferSize);
    PlaceCursor(offset);
  }
  return m_bytes;
}

void QVExportStream::SetLength(uint64_t length) { m_stream->SetLength(length); }

int32_t QVExportStream::Offset() const {
  if (m_pending) return m_bufferSize + 1;
  return m_bytes ? static_cast<int32_t>(m_cursor - m_bytes) : 0;
}

int32_t QVExportStream::WrittenEnd() const {
  return m_pending ? m_writtenEnd : std::max(m_writtenEnd, Offset());
}

void QVExportStream::PlaceCursor(int32_t offset) {
  if (m_pending || !m_bytes) {
    m_cursor = m_limit = nullptr;
  } else {
    m_cursor = m_bytes + offset;
    m_limit = m_bytes + m_bufferSize;
  }
}

void QVExportStream::MakeRoom(int32_t count) {
  if (m_bufferSize - Offset() < count) Flush();
  GetBuffer();
}

}  // namespace Quivane
