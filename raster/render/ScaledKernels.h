#pragma once

#include <algorithm>
#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/SAffineMatrix.h"
#include "raster/render/ScaledSamplers.h"

namespace Quivane {

// The scaled composition kernels: fill one rectangle of a view cache block (render
// coordinates; `offset` turns them into destination pixels) from a source image through the
// inverse matrix (render to source pixels). Each destination pixel's footprint, a square of
// c/256 source pixels around its mapped centre, decides whether its source pixels lie in
// one source block, straddle blocks, reach past the image or miss it; the result then goes
// over the checker when a background is given (every written pixel opaque). Without a
// background a pixel whose footprint misses the image is left as it was. Source and
// destination must be four-channel images of 1-byte samples (0x21 or 0x41) and the
// rectangle must lie inside one destination block; otherwise nothing is drawn.
// The SIMD kernels compute groups of four pixels with SSE2 (one unit apart from the
// integer result at most); they are chosen only when the process-wide switch allows.
struct SScaledKernelArguments {
  QVVOffscreenAccessor* destination = nullptr;
  SRect rect;
  SPoint offset{0, 0};
  QVVOffscreenAccessor* source = nullptr;
  SAffineMatrix inverse;
  const SCheckerBackground* background = nullptr;
  int32_t footprint = 256;  // c
  int32_t clamp = 0;
};

void ComposeScaledNearest(const SScaledKernelArguments& arguments);
void ComposeScaledBilinear(const SScaledKernelArguments& arguments);
void ComposeScaledBilinearSimd(const SScaledKernelArguments& arguments);
// c below 256.
void ComposeScaledAreaEnlarge(const SScaledKernelArguments& arguments);
void ComposeScaledAreaEnlargeSimd(const SScaledKernelArguments& arguments);
// c of 256 or more.
void ComposeScaledAreaReduce(const SScaledKernelArguments& arguments);

// 16.16 fixed point, rounded to nearest with halves away from zero.
int64_t ToFixed16(double value);
// The footprint of the pixel at a 16.16 source position. Inline: the kernels take it for
// every pixel.
inline SFootprint ComputeFootprint(int64_t sx, int64_t sy, int32_t c) {
  const int64_t half = static_cast<int64_t>(c) * 128;
  const auto left = static_cast<int32_t>((sx - half + 128) >> 8);
  const auto top = static_cast<int32_t>((sy - half + 128) >> 8);
  return SFootprint{left, top, left + c, top + c};
}

// Footprints of four pixels a column step apart; returns their bounding rectangle. The
// sides are floors of linear functions of the column, so the first and last footprints
// bound them all.
inline SFootprint ComputeFootprints4(int64_t sx, int64_t sy, int64_t dx, int64_t dy, int32_t c,
                                     SFootprint out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = ComputeFootprint(sx + i * dx, sy + i * dy, c);
  return SFootprint{std::min(out[0].left, out[3].left), std::min(out[0].top, out[3].top),
                    std::max(out[0].right, out[3].right), std::max(out[0].bottom, out[3].bottom)};
}

}  // namespace Quivane
