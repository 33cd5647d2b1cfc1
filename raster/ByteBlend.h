#pragma once

#include <algorithm>
#include <cstdint>

namespace Quivane {

// The coverage blends of one pixel of byte samples: `samples` colour bytes (blue, green,
// red order) at `color` and the alpha byte. Kept inline so that routines walking whole
// spans of pixels apply exactly the rules of the pixel cursor at flat-loop speed.

// Coverage 0 changes nothing, 255 stores the colour; otherwise each byte becomes
// (f x new + (255 - f) x old) / 255. The pixel becomes opaque.
inline void BlendBytesOpaque(uint8_t* color, uint8_t* alpha, int32_t samples, uint32_t fill,
                             const uint32_t values[3]) {
  if (fill == 0) return;
  for (int32_t k = 0; k < samples; ++k) {
    color[k] =
        static_cast<uint8_t>(fill >= 255 ? values[k] : (fill * values[k] + (255 - fill) * color[k]) / 255);
  }
  *alpha = 255;
}

// Source-over onto a pixel with its own alpha: an opaque pixel or full coverage blends as
// above; a transparent pixel takes the colour with alpha = coverage; otherwise 15-bit fixed
// point: the source weight, the covered alpha and the source's share of it.
inline void BlendBytesOver(uint8_t* color, uint8_t* alpha, int32_t samples, uint32_t fill,
                           const uint32_t values[3]) {
  if (fill == 0) return;
  const int32_t old = *alpha;
  if (fill >= 255 || old == 255) {
    BlendBytesOpaque(color, alpha, samples, fill, values);
    return;
  }
  if (old == 0) {
    for (int32_t k = 0; k < samples; ++k) color[k] = static_cast<uint8_t>(values[k]);
    *alpha = static_cast<uint8_t>(fill);
    return;
  }
  const int64_t s = (int64_t{fill} * 257 + 1) >> 1;
  const int64_t total = (s * 255 + old * (32768 - s)) >> 15;
  // A truncated total can make the share pass 32768 by a little; held there, no colour
  // leaves the byte.
  const int64_t share = std::min<int64_t>(s * 255 / total, 32768);
  for (int32_t k = 0; k < samples; ++k) {
    const int64_t mixed = (color[k] * (32768 - share) + values[k] * share + 16384) >> 15;
    color[k] = static_cast<uint8_t>(std::clamp<int64_t>(mixed, 0, 255));
  }
  *alpha = static_cast<uint8_t>(std::min<int64_t>(total, 255));
}

}  // namespace Quivane
