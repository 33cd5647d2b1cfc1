#include "foundation/swap/QVZLibSwapCompressor.h"

#include <libdeflate.h>

#include <limits>

#include "foundation/QVException.h"
#include "foundation/swap/QVZLib.h"

namespace Quivane {

namespace {

constexpr int16_t kZLibFailure = 400;
constexpr int32_t kZLibDefaultLevel = 6;

uint32_t ReadLittleEndianCount(const uint8_t* frame) {
  return frame[0] | (frame[1] << 8) | (frame[2] << 16) | (static_cast<uint32_t>(frame[3]) << 24);
}

}  // namespace

void QVZLibSwapCompressor::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

void QVZLibSwapCompressor::DecompressorDeleter::operator()(libdeflate_decompressor* decompressor) const {
  libdeflate_free_decompressor(decompressor);
}

QVZLibSwapCompressor::QVZLibSwapCompressor(int32_t level)
    : m_compressor(libdeflate_alloc_compressor(level < 0 ? kZLibDefaultLevel : level)),
      m_decompressor(libdeflate_alloc_decompressor()) {
  if (!m_compressor || !m_decompressor) ThrowQVException(kZLibFailure);
}

QVZLibSwapCompressor::~QVZLibSwapCompressor() = default;

int32_t QVZLibSwapCompressor::GetRequiredCapacity(int32_t sourceLength) {
  // Without a compressor the bound holds for every level.
  const int64_t bound =
      static_cast<int64_t>(libdeflate_zlib_compress_bound(nullptr, sourceLength > 0 ? sourceLength : 0)) +
      QVZLib::kFrameBytes;
  if (bound > std::numeric_limits<int32_t>::max()) ThrowQVException(kZLibFailure);
  return static_cast<int32_t>(bound);
}

void QVZLibSwapCompressor::Compress(uint8_t* destination, int32_t& destinationLength, const uint8_t* source,
                                    int32_t sourceLength) {
  const int32_t capacity = destinationLength;
  destinationLength = 0;
  if (destination == nullptr || sourceLength < 0 || (source == nullptr && sourceLength > 0) ||
      capacity < GetRequiredCapacity(sourceLength)) {
    ThrowQVException(kZLibFailure);
  }
  const size_t count = libdeflate_zlib_compress(m_compressor.get(), source, static_cast<size_t>(sourceLength),
                                                destination + QVZLib::kFrameBytes,
                                                static_cast<size_t>(capacity) - QVZLib::kFrameBytes);
  // With the bound's room a compression always fits.
  if (count == 0) ThrowQVException(kZLibFailure);
  for (int i = 0; i < QVZLib::kFrameBytes; ++i) destination[i] = static_cast<uint8_t>(count >> (8 * i));
  destinationLength = static_cast<int32_t>(count) + QVZLib::kFrameBytes;
}

void QVZLibSwapCompressor::Decompress(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                                      int32_t sourceLength) {
  // The count comes from the data itself, so it is checked against the bytes really given.
  if (source == nullptr || sourceLength < QVZLib::kFrameBytes || destinationLength < 0 ||
      (destination == nullptr && destinationLength > 0)) {
    ThrowQVException(kZLibFailure);
  }
  const uint32_t count = ReadLittleEndianCount(source);
  if (count > static_cast<uint32_t>(sourceLength - QVZLib::kFrameBytes)) ThrowQVException(kZLibFailure);
  uint8_t noRoom = 0;
  // Without an actual-size argument the stream must give exactly the destination's size;
  // bytes after the stream's end inside the frame are ignored, as zlib's inflate does.
  const libdeflate_result result = libdeflate_zlib_decompress(
      m_decompressor.get(), source + QVZLib::kFrameBytes, count,
      destination == nullptr ? &noRoom : destination, static_cast<size_t>(destinationLength), nullptr);
  if (result != LIBDEFLATE_SUCCESS) ThrowQVException(kZLibFailure);
}

}  // namespace Quivane
