#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// Seed comparison variants of the fill flags.
constexpr int32_t kFillFlagBinaryOpacity = 0x2000;
constexpr int32_t kFillFlagExactColor = 0x4000;

// The sample under the seed, in the reference's channel units: a gray reference keeps its
// gray value in red, a single-channel one its value in alpha.
struct SFillSeed {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

// Writes the fillable bits of `rect` (reference coordinates) into the mask, whose bit
// (x - origin.x, y - origin.y) stands for reference pixel (x, y): by closeness to the seed
// (kind 0) or by the area kinds 1 to 8 (transparent, opaque, dark, white and their
// complements) with the tolerance as threshold. Blocks without storage count as transparent.
// Only 1-byte references with pixels are judged pixel by pixel; other blocks with pixels, and
// four-colour references, leave their bits as they were.
void ClassifyFillRegion(QVVOffscreen& reference, QVBitmap1Bit& mask, SPoint origin, const SRect& rect,
                        int32_t flags, int32_t kind, uint32_t tolerance, const SFillSeed& seed);

}  // namespace Quivane
