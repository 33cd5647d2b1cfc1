#include "foundation/swap/QVZLibSwapCompressor.h"

#include <zlib.h>

#include <limits>

#include "foundation/QVException.h"
#include "foundation/swap/QVZLib.h"

namespace Quivane {

namespace {

constexpr int16_t kZLibFailure = 400;
// The room the zlib wrapper keeps free behind the compressed bytes.
constexpr int64_t kWrapperMargin = 260;

}  // namespace

QVZLibSwapCompressor::QVZLibSwapCompressor(int32_t level, int32_t workSize)
    : m_zlib(std::make_unique<QVZLib>()),
      m_work(std::make_shared<QVData>()),
      m_workSize(workSize > 0 ? workSize : QVZLib::kDefaultWorkSize) {
  m_zlib->SetLevel(level);
  m_work->SetSize(m_workSize);
}

QVZLibSwapCompressor::~QVZLibSwapCompressor() = default;

int32_t QVZLibSwapCompressor::GetRequiredCapacity(int32_t sourceLength) {
  // Without a stream deflateBound gives its bound for any level and memory level.
  const int64_t bound =
      static_cast<int64_t>(deflateBound(nullptr, static_cast<uLong>(sourceLength > 0 ? sourceLength : 0))) +
      QVZLib::kFrameBytes + kWrapperMargin;
  if (bound > std::numeric_limits<int32_t>::max()) ThrowQVException(kZLibFailure);
  return static_cast<int32_t>(bound);
}

void QVZLibSwapCompressor::Compress(uint8_t* destination, int32_t& destinationLength, const uint8_t* source,
                                    int32_t sourceLength) {
  int32_t capacity = destinationLength;
  destinationLength = 0;
  if (!m_zlib) return;
  if (destination == nullptr || capacity < GetRequiredCapacity(sourceLength)) {
    ThrowQVException(kZLibFailure);
  }
  int32_t framedSize = 0;
  m_zlib->Compress(source, sourceLength, framedSize, false, destination, &capacity,
                   m_work->GetWritableBuffer(), m_workSize);
  destinationLength = framedSize;
}

void QVZLibSwapCompressor::Decompress(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                                      int32_t sourceLength) {
  if (!m_zlib) return;
  m_zlib->Decompress(source, sourceLength, destination, destinationLength, false, m_work->GetWritableBuffer(),
                     m_workSize);
}

}  // namespace Quivane
