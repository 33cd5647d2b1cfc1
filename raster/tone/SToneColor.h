#pragma once

#include <cstdint>

namespace Quivane {

// A tone colour in the two sample widths the tone drawing writes, as process colours and
// as screen colours.
struct SToneColor {
  int32_t cyan8 = 0;
  int32_t magenta8 = 0;
  int32_t yellow8 = 0;
  int32_t black8 = 0;
  int32_t blue8 = 0;
  int32_t green8 = 0;
  int32_t red8 = 0;
  int32_t alpha8 = 0;
  int32_t cyan16 = 0;
  int32_t magenta16 = 0;
  int32_t yellow16 = 0;
  int32_t black16 = 0;
  int32_t blue16 = 0;
  int32_t green16 = 0;
  int32_t red16 = 0;
  int32_t alpha16 = 0;

  bool operator==(const SToneColor&) const = default;

  // From 8-bit screen values; black is taken out of the three process colours first.
  void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
};

}  // namespace Quivane
