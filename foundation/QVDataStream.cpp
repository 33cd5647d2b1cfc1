#include "foundation/QVDataStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr int32_t kBufferSizeHint = 65536;
constexpr int32_t kGrowthSlack = 1024;
constexpr uint64_t kMaxPosition = std::numeric_limits<int32_t>::max();

}  // namespace

QVDataStream::QVDataStream() : QVStream(kBufferSizeHint, true, true), m_position(0) {}

QVDataStream::~QVDataStream() = default;

void QVDataStream::Write(const void* bytes, int32_t count) {
  if (count < 0) ThrowQVException(2);
  int64_t end = int64_t{m_position} + count;
  if (end > static_cast<int64_t>(kMaxPosition)) ThrowQVException(2);
  int32_t oldSize = m_data.GetSize();
  if (oldSize < end) {
    // At least the slack behind the end, and at least double the capacity: growing by the
    // slack alone would copy everything written so far on every buffered flush, so a
    // large document written to memory would take quadratic time. Only a write that no
    // longer fits grows: reserved room is used as it is.
    if (end > m_data.GetCapacity()) {
      int64_t wanted = std::max<int64_t>(end + kGrowthSlack, int64_t{m_data.GetCapacity()} * 2);
      m_data.Reserve(static_cast<int32_t>(std::min<int64_t>(wanted, kMaxPosition)));
    }
    uint8_t* storage = m_data.SetSize(static_cast<int32_t>(end));
    // A write beyond the end leaves a gap; it is zeroed so that no stale heap bytes
    // can reach a file written from this stream.
    if (m_position > oldSize) std::memset(storage + oldSize, 0, m_position - oldSize);
  }
  m_data.Replace(SRange{m_position, count}, bytes, count);
}

void QVDataStream::Read(void* destination, int32_t count) {
  if (count < 0 || int64_t{m_position} + count > m_data.GetSize()) ThrowQVException(2);
  MemoryCopy(destination, m_data.GetBuffer() + m_position, count);
}

void QVDataStream::Seek(uint64_t position) {
  if (position > kMaxPosition) ThrowQVException(2);
  m_position = static_cast<int32_t>(position);
}

void QVDataStream::SetLength(uint64_t length) {
  if (length > kMaxPosition) ThrowQVException(2);
  m_data.SetSize(static_cast<int32_t>(length));
}

}  // namespace Quivane
