#include "foundation/QVImportStream.h"

#include <algorithm>

#include "foundation/QVException.h"
#include "foundation/QVStream.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

constexpr int32_t kMinimumBufferSize = 16;

}  // namespace

QVImportStream::QVImportStream(std::shared_ptr<QVStream> stream) : m_stream(std::move(stream)) {
  if (!m_stream || !m_stream->IsReadable()) ThrowQVException(2);
  m_bufferSize = std::max(m_stream->GetBufferSizeHint(), kMinimumBufferSize);
}

QVImportStream::~QVImportStream() = default;

void QVImportStream::ReadBytes(void* destination, int32_t count) {
  if (count < 0) ThrowQVException(2);
  if (count == 0) return;
  auto* target = static_cast<uint8_t*>(destination);
  if (count <= m_bufferSize) {
    MemoryCopy(target, Take(count), count);
    return;
  }
  int64_t start = GetPosition();
  int64_t end = start + count;
  if (end > m_stream->GetLength()) ThrowQVException(1);
  int64_t bufferEnd = m_bufferStart + m_filled;
  if (m_filled > 0 && start < bufferEnd && end > m_bufferStart) {
    int64_t overlapStart = std::max(start, m_bufferStart);
    int64_t overlapEnd = std::min(end, bufferEnd);
    ReadFromStream(start, target, overlapStart - start);
    MemoryCopy(target + (overlapStart - start), m_bytes + (overlapStart - m_bufferStart),
               static_cast<int32_t>(overlapEnd - overlapStart));
    ReadFromStream(overlapEnd, target + (overlapEnd - start), end - overlapEnd);
  } else {
    ReadFromStream(start, target, count);
  }
  SetPosition(end);
}

bool QVImportStream::ReadStringAndCompare(const QVString& expected) {
  uint32_t count = ReadUInt32();
  if (count != static_cast<uint32_t>(expected.GetLength())) return false;
  const char16_t* units = expected.GetBuffer();
  for (uint32_t i = 0; i < count; ++i) {
    if (ReadUInt16() != units[i]) return false;
  }
  return true;
}

int64_t QVImportStream::GetPosition() const {
  return IsPending() ? m_pendingPosition : m_bufferStart + m_offset;
}

void QVImportStream::SetPosition(int64_t position) {
  if (position < 0) ThrowQVException(2);
  if (position == GetPosition()) return;
  m_pendingPosition = position;
  int64_t inBuffer = position - m_bufferStart;
  m_offset = inBuffer >= 0 && inBuffer <= m_filled ? static_cast<int32_t>(inBuffer) : m_filled + 1;
}

int64_t QVImportStream::GetLength() { return m_stream->GetLength(); }

void QVImportStream::Refill(int32_t count) {
  if (!m_bytes) m_bytes = m_buffer.SetSize(m_bufferSize);
  int64_t length = m_stream->GetLength();
  if (IsPending()) {
    RefillAtPending(length);
  } else {
    RefillAfterOffset(length);
  }
  if (m_filled - m_offset < count) ThrowQVException(1);
}

// The new window starts at the pending position. When the old window begins inside it and
// reaches its end, the old bytes move to their place and only the gap before them is read.
void QVImportStream::RefillAtPending(int64_t length) {
  int64_t start = m_pendingPosition;
  int32_t window = static_cast<int32_t>(std::clamp<int64_t>(length - start, 0, m_bufferSize));
  int64_t oldStart = m_bufferStart;
  bool reusable = oldStart >= start && oldStart < start + window && oldStart + m_filled >= start + window;
  // The window is empty until the stream has delivered, so a failed read leaves no stale
  // bytes behind.
  m_bufferStart = start;
  m_filled = 0;
  m_offset = 0;
  if (reusable) {
    int32_t gap = static_cast<int32_t>(oldStart - start);
    MemoryMove(m_bytes + gap, m_bytes, window - gap);
    ReadFromStream(start, m_bytes, gap);
  } else {
    ReadFromStream(start, m_bytes, window);
  }
  m_filled = window;
}

// The unread bytes move to the front and the rest of the buffer is filled behind them.
void QVImportStream::RefillAfterOffset(int64_t length) {
  int32_t kept = m_filled - m_offset;
  MemoryMove(m_bytes, m_bytes + m_offset, kept);
  m_bufferStart += m_offset;
  m_offset = 0;
  m_filled = kept;
  int64_t more = std::min<int64_t>(m_bufferSize - kept, length - m_bufferStart - kept);
  if (more < 0) more = 0;
  ReadFromStream(m_bufferStart + kept, m_bytes + kept, more);
  m_filled = kept + static_cast<int32_t>(more);
}

void QVImportStream::ReadFromStream(int64_t position, uint8_t* destination, int64_t count) {
  if (count <= 0) return;
  m_stream->Seek(static_cast<uint64_t>(position));
  m_stream->Read(destination, static_cast<int32_t>(count));
}

}  // namespace Quivane
