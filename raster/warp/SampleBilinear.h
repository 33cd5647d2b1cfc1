#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreenAccessor;

// One bilinear sample of an offscreen at (x + fx / 256, y + fy / 256) from its four
// neighbours, written as an alpha sample and `colorChannels` colour samples. The alpha is
// the weighted alpha; the colour averages the neighbours with colour and non-zero alpha.
// Outside `sourceRect`, with a fill whose low byte is 0, neighbours are tiled by the edge
// mode or else skipped; with any other fill they are read where they fall, and one the
// offscreen lacks counts as the fill alpha with no colour. Without a coloured neighbour the
// colour is white and the alpha 0 (some neighbour read) or the fill. `accessor` is open for
// reading the source.
void SampleBilinear8(uint8_t* alpha, uint8_t* color, QVVOffscreenAccessor& accessor, const SRect& sourceRect,
                     int32_t x, int32_t y, int32_t fx, int32_t fy, int32_t colorChannels, uint32_t fill,
                     int32_t edgeMode);
void SampleBilinear16(uint16_t* alpha, uint16_t* color, QVVOffscreenAccessor& accessor,
                      const SRect& sourceRect, int32_t x, int32_t y, int32_t fx, int32_t fy,
                      int32_t colorChannels, uint32_t fill, int32_t edgeMode);

}  // namespace Quivane
