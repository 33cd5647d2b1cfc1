#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

class QVProgress;
class QVVOffscreenAccessor;

// A reference sample: colour and alpha in channel units.
struct SExpansionPixel {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
  bool operator==(const SExpansionPixel&) const = default;
};

// Grows the region into neighbouring line art, one pixel a pass for up to n passes: a pixel
// joins next to a region pixel when it is at least as opaque and not lighter, so the region
// creeps up an anti-aliased edge to the line's darkest part and stops. From the second pass a
// pixel equal to its neighbour joins only when the pixel beyond it does not stop the growth.
// `region` is read in mask coordinates; the additions go into `work`, which covers the box
// whose top-left is `boxOrigin` and holds the region's copy. Reference pixel = mask pixel -
// offset; pixels non-zero in the exclusion image never join. `area` (box coordinates) limits
// the change, `bounds` (mask coordinates) grows with every pixel added. 0 when the progress
// asked to stop, else 1.
int32_t ExpandFillToDarker(QVBitmap1Bit& region, QVBitmap1Bit& work, QVVOffscreen& reference,
                           QVVOffscreen* exclusion, SPoint boxOrigin, SPoint offset, int32_t n,
                           const SRect& area, SRect& bounds, const std::shared_ptr<QVProgress>& progress);

// Whether the candidate may join next to the neighbour (reference coordinates).
bool AcceptExpansionPixel(QVVOffscreenAccessor& reference, SPoint candidate, SPoint neighbour,
                          bool lookBeyond);
// Whether the pixel beyond a candidate equal to the neighbour stops the growth.
bool BeyondPixelStops(const SExpansionPixel& beyond, const SExpansionPixel& neighbour, int32_t channelBytes);
// The sample at a pixel: white with alpha 0 without storage, white colour where alpha is 0
// or the image has one channel.
SExpansionPixel ReadExpansionPixel(QVVOffscreenAccessor& reference, SPoint at);

}  // namespace Quivane
