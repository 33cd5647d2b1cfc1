#include "raster/OneBitBlock.h"

#include <cstddef>

namespace Quivane {

void PackOneBitSamples(uint8_t* packed, const uint8_t* samples, int32_t count) {
  for (int32_t byte = 0; byte < count / 8; ++byte) {
    const uint8_t* run = samples + static_cast<ptrdiff_t>(byte) * 8;
    uint8_t bits = 0;
    for (int32_t k = 0; k < 8; ++k) bits |= static_cast<uint8_t>((run[k] & 0x80) >> k);
    packed[byte] = bits;
  }
}

void UnpackOneBitSamples(uint8_t* samples, const uint8_t* packed, int32_t count) {
  for (int32_t i = 0; i < count; ++i) samples[i] = ((packed[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
}

// Rows of both forms are contiguous (a packed row is width / 8 bytes, a working row width
// bytes), so each plane converts in one run.
void PackOneBitBlock(uint8_t* packed, int32_t packedColorOffset, const uint8_t* working, int32_t pixelFormat,
                     int32_t workingColorOffset, int32_t width, int32_t height) {
  if (packed == nullptr || working == nullptr) return;
  const int32_t count = width * height;
  PackOneBitSamples(packed, working, count);
  if (pixelFormat != 1) PackOneBitSamples(packed + packedColorOffset, working + workingColorOffset, count);
}

void UnpackOneBitBlock(uint8_t* working, int32_t workingColorOffset, const uint8_t* packed,
                       int32_t pixelFormat, int32_t packedColorOffset, int32_t width, int32_t height) {
  if (packed == nullptr || working == nullptr) return;
  const int32_t count = width * height;
  UnpackOneBitSamples(working, packed, count);
  if (pixelFormat != 1) UnpackOneBitSamples(working + workingColorOffset, packed + packedColorOffset, count);
}

}  // namespace Quivane
