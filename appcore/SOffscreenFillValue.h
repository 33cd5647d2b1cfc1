#pragma once

#include <array>
#include <cstdint>

namespace Quivane {

// The nine-word value the offscreen fill and mip-map updates take: a main value of seven
// words and a second value of two. Word 0 of each is its kind (0, and -1 for the main value,
// means nothing to apply); 0x80000000 in a channel word is the channel value 128.
struct SOffscreenFillValue {
  static constexpr uint32_t kHalfChannel = 0x80000000u;

  std::array<uint32_t, 7> main = {0, 1, 1, 1, kHalfChannel, kHalfChannel, 1};
  std::array<uint32_t, 2> second = {0, kHalfChannel};

  static SOffscreenFillValue FromSecond(const std::array<uint32_t, 2>& words) {
    SOffscreenFillValue value;
    value.second = words;
    return value;
  }
  static SOffscreenFillValue FromMain(const std::array<uint32_t, 7>& words) {
    SOffscreenFillValue value;
    value.main = words;
    return value;
  }
};

}  // namespace Quivane
