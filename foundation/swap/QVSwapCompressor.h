#pragma once

#include <cstdint>

namespace Quivane {

// A way of compressing block data; the base compresses nothing.
class QVSwapCompressor {
 public:
  QVSwapCompressor() = default;
  QVSwapCompressor(const QVSwapCompressor&) = delete;
  QVSwapCompressor& operator=(const QVSwapCompressor&) = delete;
  virtual ~QVSwapCompressor();

  // `destinationLength` is the destination's capacity on entry and the bytes written on
  // return.
  virtual void Compress(uint8_t* destination, int32_t& destinationLength, const uint8_t* source,
                        int32_t sourceLength);
  // Expands `sourceLength` bytes of compressed data into exactly `destinationLength` bytes.
  virtual void Decompress(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength);
};

}  // namespace Quivane
