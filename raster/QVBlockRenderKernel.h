#pragma once

#include <algorithm>
#include <cstdint>

namespace Quivane {

// The normal rule (source over with straight alpha, 15-bit fixed point) on one pixel of
// `Channels` channels: e the effective alpha, s the source colour, d and A the destination.
template <int Channels>
inline void ComposeNormalPixel(uint32_t e, const uint32_t* s, uint8_t* d, uint8_t* A, bool update) {
  if (e >= 255) {
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<uint8_t>(s[c]);
    if (update) *A = static_cast<uint8_t>(e);
    return;
  }
  if (*A != 0) {
    uint32_t w = (e * 257 + 1) >> 1;
    if (update && *A != 255) {
      const uint32_t composed = (w * 255 + (32768 - w) * *A) >> 15;
      *A = static_cast<uint8_t>(composed);
      // The rounded alpha can fall below the source's share (e = 1 over A = 1 gives
      // 32895), and a weight above 1 would push the colour past the source, even out of
      // the byte range: the share is at most the whole.
      w = std::min<uint32_t>((w * 255) / composed, 32768);
    }
    for (int c = 0; c < Channels; ++c) {
      d[c] = static_cast<uint8_t>((d[c] * (32768 - w) + s[c] * w + 16384) >> 15);
    }
    return;
  }
  if (update) {
    *A = static_cast<uint8_t>(e);
    for (int c = 0; c < Channels; ++c) d[c] = static_cast<uint8_t>(s[c]);
  }
}

// Settings of the normal rule on rows of a four-byte colour source without mask or layer
// colour: the hot loop of every displayed and exported layer.
struct SNormalRowKernel {
  uint32_t opacity = 256;
  bool update = true;
  bool aligned = false;
  // False keeps to the portable loop, so that both loops can be checked on one machine.
  bool vector = true;
};

// Composes `width` pixels of one row. Gives the same bytes as ComposeNormalPixel on every
// pixel; uses the vector unit when the processor has one wide enough.
void ComposeNormalRow(const SNormalRowKernel& kernel, const uint8_t* sourceColor, const uint8_t* sourceAlpha,
                      uint8_t* destinationColor, uint8_t* destinationAlpha, int32_t width);

}  // namespace Quivane
