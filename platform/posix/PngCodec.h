#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVData.h"

namespace Quivane {

// PNG in memory for images that leave or enter the program (clipboard, drops, printed
// pages), through libpng.
class PngCodec {
 public:
  // The largest side and pixel count a PNG of another program may have here: beyond
  // that it is refused before any pixel memory is taken.
  static constexpr uint32_t kLargestSide = 32768;
  static constexpr uint64_t kLargestPixelCount = uint64_t{1} << 27;

  // 8-bit RGB rows, `stride` bytes apart; false when libpng fails.
  static bool EncodeRgb(const uint8_t* rgb, int32_t width, int32_t height, int32_t stride, QVData& png);
  // Any PNG as 8-bit red, green, blue and alpha rows, width * 4 bytes each. False, with
  // the outputs untouched, for bytes that are no PNG or an image beyond the limits.
  static bool DecodeRgba(const QVData& png, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);
};

}  // namespace Quivane
