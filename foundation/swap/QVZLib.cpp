#include "foundation/swap/QVZLib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "foundation/QVAllocator.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr int16_t kZLibFailure = 400;
constexpr int16_t kBadArgument = 2;
// Room kept free behind the compressed bytes so the final bytes never force a regrowth.
constexpr int64_t kOutputMargin = 260;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 9;

int32_t EffectiveWorkSize(int32_t workSize) { return workSize > 0 ? workSize : QVZLib::kDefaultWorkSize; }

void WriteCount(uint8_t* frame, uint32_t count, bool bigEndian) {
  for (int i = 0; i < QVZLib::kFrameBytes; ++i) {
    const int shift = bigEndian ? 8 * (QVZLib::kFrameBytes - 1 - i) : 8 * i;
    frame[i] = static_cast<uint8_t>(count >> shift);
  }
}

uint32_t ReadCount(const uint8_t* frame, bool bigEndian) {
  uint32_t count = 0;
  for (int i = 0; i < QVZLib::kFrameBytes; ++i) {
    const int shift = bigEndian ? 8 * (QVZLib::kFrameBytes - 1 - i) : 8 * i;
    count |= static_cast<uint32_t>(frame[i]) << shift;
  }
  return count;
}

// A buffer from the framework allocator that is freed on every way out unless handed on.
class OwnedBuffer {
 public:
  OwnedBuffer() = default;
  explicit OwnedBuffer(int32_t size)
      : m_bytes(static_cast<uint8_t*>(QVAllocator::VirtualAllocate(QVAllocator::GetShared(), size))) {}
  OwnedBuffer(const OwnedBuffer&) = delete;
  OwnedBuffer& operator=(const OwnedBuffer&) = delete;
  ~OwnedBuffer() { QVAllocator::Free(m_bytes); }

  uint8_t* Get() const { return m_bytes; }
  uint8_t* Release() { return std::exchange(m_bytes, nullptr); }

 private:
  uint8_t* m_bytes = nullptr;
};

// The frame being built. The caller's buffer is never freed before the compression has
// succeeded: when a failure leaves after a regrowth, the caller still holds a live buffer
// with what was written into it, and only the replacement is freed.
class FrameOutput {
 public:
  FrameOutput(uint8_t* callerBuffer, int32_t capacity)
      : m_caller(callerBuffer), m_buffer(callerBuffer), m_capacity(capacity) {
    if (m_buffer == nullptr) {
      m_owned = std::make_unique<OwnedBuffer>(QVZLib::kDefaultOutputCapacity);
      m_buffer = m_owned->Get();
      m_capacity = QVZLib::kDefaultOutputCapacity;
    }
  }

  void Append(const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    Reserve(m_count + count);
    std::memcpy(m_buffer + QVZLib::kFrameBytes + m_count, bytes, static_cast<size_t>(count));
    m_count += count;
  }

  // Writes the count into the frame and hands the buffer over to the caller.
  uint8_t* Finish(bool bigEndian, int32_t& framedSize, int32_t* capacity) {
    Reserve(m_count);
    WriteCount(m_buffer, static_cast<uint32_t>(m_count), bigEndian);
    framedSize = static_cast<int32_t>(m_count + QVZLib::kFrameBytes);
    if (capacity != nullptr) *capacity = m_capacity;
    if (m_owned) {
      m_owned->Release();
      if (m_caller != nullptr) QVAllocator::Free(m_caller);
    }
    return m_buffer;
  }

 private:
  void Reserve(int64_t compressedCount) {
    const int64_t needed = compressedCount + kOutputMargin;
    if (m_capacity >= needed) return;
    int64_t grown = std::max<int64_t>(m_capacity, 1);
    while (grown < needed) grown *= 2;
    if (grown > std::numeric_limits<int32_t>::max()) ThrowQVException(kZLibFailure);
    auto replacement = std::make_unique<OwnedBuffer>(static_cast<int32_t>(grown));
    std::memcpy(replacement->Get(), m_buffer, static_cast<size_t>(m_count + QVZLib::kFrameBytes));
    m_owned = std::move(replacement);  // frees an earlier replacement, never the caller's
    m_buffer = m_owned->Get();
    m_capacity = static_cast<int32_t>(grown);
  }

  uint8_t* m_caller;
  uint8_t* m_buffer;
  int32_t m_capacity;
  int64_t m_count = 0;
  std::unique_ptr<OwnedBuffer> m_owned;
};

// Ends an inflate stream on every way out.
struct InflateEnd {
  z_stream* stream;
  ~InflateEnd() { inflateEnd(stream); }
};

}  // namespace

QVZLib::QVZLib() { CreateDeflateState(); }

QVZLib::~QVZLib() { EndDeflateState(); }

void QVZLib::SetLevel(int32_t level) {
  if (level == m_level) return;
  EndDeflateState();
  m_level = level;
}

bool QVZLib::CreateDeflateState() {
  auto* stream = new (std::nothrow) z_stream{};
  if (stream == nullptr) return false;
  if (deflateInit2(stream, m_level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    delete stream;
    return false;
  }
  m_deflate = stream;
  return true;
}

void QVZLib::EndDeflateState() {
  if (m_deflate == nullptr) return;
  deflateEnd(m_deflate);
  delete m_deflate;
  m_deflate = nullptr;
}

uint8_t* QVZLib::Compress(const uint8_t* source, int32_t sourceCount, int32_t& framedSize, bool bigEndian,
                          uint8_t* output, int32_t* capacity, uint8_t* work, int32_t workSize) {
  if (sourceCount < 0 || (source == nullptr && sourceCount > 0)) ThrowQVException(kBadArgument);
  if (m_deflate != nullptr) {
    if (deflateReset(m_deflate) != Z_OK) ThrowQVException(kZLibFailure);
  } else if (!CreateDeflateState()) {
    ThrowQVException(kZLibFailure);
  }

  const int32_t outputCapacity =
      output == nullptr ? 0 : (capacity != nullptr ? *capacity : QVAllocator::GetBlockSize(output));
  FrameOutput frame(output, outputCapacity);
  workSize = EffectiveWorkSize(workSize);
  std::optional<OwnedBuffer> ownWork;
  if (work == nullptr) work = ownWork.emplace(workSize).Get();

  z_stream& stream = *m_deflate;
  stream.next_out = work;
  stream.avail_out = static_cast<uInt>(workSize);
  int32_t offset = 0;
  bool ended = false;
  while (!ended) {
    const int32_t slice = std::min(workSize, sourceCount - offset);
    const bool last = offset + slice == sourceCount;
    stream.next_in = const_cast<Bytef*>(source == nullptr ? nullptr : source + offset);
    stream.avail_in = static_cast<uInt>(slice);
    offset += slice;
    // Without the finish flag deflate always takes input while it has output room, and
    // with it always makes progress until the end, so no call meets "no progress".
    while (stream.avail_in > 0 || (last && !ended)) {
      if (stream.avail_out == 0) {
        frame.Append(work, workSize);
        stream.next_out = work;
        stream.avail_out = static_cast<uInt>(workSize);
      }
      const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        ended = true;
      } else if (result != Z_OK) {
        ThrowQVException(kZLibFailure);
      }
    }
  }
  frame.Append(work, workSize - static_cast<int32_t>(stream.avail_out));
  return frame.Finish(bigEndian, framedSize, capacity);
}

void QVZLib::Decompress(const uint8_t* framed, int32_t framedLength, uint8_t* destination,
                        int32_t destinationSize, bool bigEndian, uint8_t* work, int32_t workSize) {
  // The count comes from the data itself, so it is checked against the bytes really given
  // before anything behind the frame is read.
  if (framed == nullptr || framedLength < kFrameBytes || destinationSize < 0 ||
      (destination == nullptr && destinationSize > 0)) {
    ThrowQVException(kZLibFailure);
  }
  const uint32_t count = ReadCount(framed, bigEndian);
  if (count > static_cast<uint32_t>(framedLength - kFrameBytes)) ThrowQVException(kZLibFailure);

  workSize = EffectiveWorkSize(workSize);
  std::optional<OwnedBuffer> ownWork;
  if (work == nullptr) work = ownWork.emplace(workSize).Get();

  z_stream stream{};
  if (inflateInit2(&stream, kWindowBits) != Z_OK) ThrowQVException(kZLibFailure);
  InflateEnd end{&stream};
  const uint8_t* input = framed + kFrameBytes;
  uint32_t inputLeft = count;
  int64_t produced = 0;
  uint8_t noRoom = 0;
  for (;;) {
    if (stream.avail_in == 0 && inputLeft > 0) {
      const uint32_t slice = std::min(inputLeft, static_cast<uint32_t>(workSize));
      std::memcpy(work, input, slice);
      input += slice;
      inputLeft -= slice;
      stream.next_in = work;
      stream.avail_in = slice;
    }
    if (stream.avail_out == 0) {
      const int64_t slice = std::min<int64_t>(workSize, destinationSize - produced);
      // inflate refuses a null output pointer even when it has no room to write.
      stream.next_out = destination == nullptr ? &noRoom : destination + produced;
      stream.avail_out = static_cast<uInt>(slice);
      produced += slice;
    }
    // A stream that wants more input than the frame holds, or more room than the
    // destination has, can make no progress and is reported as Z_BUF_ERROR.
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK) ThrowQVException(kZLibFailure);
  }
  if (stream.total_out != static_cast<uLong>(destinationSize)) ThrowQVException(kZLibFailure);
}

}  // namespace Quivane
