#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/fill/ClassifyFillRegion.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

class QVVOffscreenAccessor;

// Moves between one-bit fill masks and images. Image pixel (x, y) stands for mask bit
// (x - origin.x, y - origin.y); channel maximum M is 255, 65535 or 0xFFFFFFFF.

// Sets (or clears) the mask bits of the pixels of `rect` (image coordinates) whose sample is
// non-zero (or zero); the other bits stay. Blocks without storage read as zero.
void ApplyPlaneToMask(QVBitmap1Bit& mask, QVVOffscreen& image, const SRect& rect, SPoint origin, bool set,
                      bool testNonZero);

// Full coverage M in the one-channel image at every region pixel of `rect` (mask
// coordinates); the other pixels keep their values.
void WriteMaskCoverage(QVVOffscreen& image, const QVBitmap1Bit& mask, const SRect& rect, SPoint origin);

// The colour (red, green, blue; a gray image takes the first) with full alpha at every region
// pixel of `rect` (mask coordinates). A single-channel image is left alone.
void WriteMaskColor(QVVOffscreen& image, const QVBitmap1Bit& mask, const SRect& rect, SPoint origin,
                    uint32_t red, uint32_t green, uint32_t blue);

// How far the reference pixel under the accessor lies from the seed, and from the area kind.
uint32_t DistanceToSeed(const QVVOffscreenAccessor& at, uint32_t alpha, const SFillSeed& seed);
uint32_t DistanceToKind(const QVVOffscreenAccessor& at, uint32_t alpha, int32_t kind, uint32_t maximum);

// Coverage with graded edges: full inside the region, and along its edge a coverage that
// falls with the reference pixel's distance from the seed (kind 0) or the kind, measured
// against the tolerance. A tolerance above M / 2 grades the region's own edge pixels,
// otherwise the pixels just outside it. `rect` (mask coordinates) grows by one pixel within
// the mask. The reference pixel of mask bit (x, y) is (x + origin.x - referenceOffset.x, ...).
void WriteAntialiasedCoverage(const QVBitmap1Bit& mask, SPoint origin, QVVOffscreen& reference,
                              SPoint referenceOffset, QVVOffscreen& image, uint32_t tolerance, int32_t kind,
                              const SFillSeed& seed, SRect& rect);

}  // namespace Quivane
