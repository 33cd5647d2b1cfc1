#include "raster/tone/SToneColor.h"

#include <algorithm>

namespace Quivane {

namespace {

constexpr uint64_t kFull16 = 65535;

int32_t To16(uint8_t v) { return static_cast<int32_t>(v * kFull16 / 255); }
int32_t To8(int32_t v16) { return static_cast<int32_t>(static_cast<uint64_t>(v16) * 255 / kFull16); }

// The product (65535 - K) * 65535 does not fit in 31 bits: 64-bit arithmetic throughout.
int32_t WithoutBlack(uint64_t inverse, uint64_t black) {
  if (black == kFull16) return 0;
  return static_cast<int32_t>((inverse - black) * kFull16 / (kFull16 - black));
}

}  // namespace

void SToneColor::Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  red8 = red;
  green8 = green;
  blue8 = blue;
  alpha8 = alpha;
  red16 = To16(red);
  green16 = To16(green);
  blue16 = To16(blue);
  alpha16 = To16(alpha);
  const uint64_t c = kFull16 - static_cast<uint64_t>(red16);
  const uint64_t m = kFull16 - static_cast<uint64_t>(green16);
  const uint64_t y = kFull16 - static_cast<uint64_t>(blue16);
  const uint64_t k = std::min({c, m, y});
  cyan16 = WithoutBlack(c, k);
  magenta16 = WithoutBlack(m, k);
  yellow16 = WithoutBlack(y, k);
  black16 = static_cast<int32_t>(k);
  cyan8 = To8(cyan16);
  magenta8 = To8(magenta16);
  yellow8 = To8(yellow16);
  black8 = To8(black16);
}

}  // namespace Quivane
