#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVProgress;

// Growing and shrinking of one-channel masks with 1-byte samples (0 empty, 255 full): every
// sample of the region becomes the largest (expand) or smallest (shrink) sample within the
// radius, over a square of side 2 r + 1 (shape 0) or a disc (shape 1). Only blocks with
// storage are visited; the progress rises by one per visited block part and its stop
// request ends the call between parts. Each gives 1 when done, 0 with the mask unchanged.
int32_t ExpandMask(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                   int32_t radius, int32_t shape, const std::shared_ptr<QVProgress>& progress);
// With the margin flag the outside of the image counts as empty.
int32_t ShrinkMask(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                   int32_t radius, int32_t shape, int32_t margin,
                   const std::shared_ptr<QVProgress>& progress);
// The number of block parts of the region whose block has storage: a progress limit.
int32_t CountMaskBlocks(const QVVOffscreen::Pointer& source, const SRect& bounds, const SRect& region,
                        int32_t radius);
// Half-widths of the disc of the radius, one for each of its 2 r + 1 rows.
std::vector<int32_t> BuildDiscProfile(int32_t radius);

}  // namespace Quivane
