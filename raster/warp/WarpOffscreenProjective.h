#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "appcore/geometry/ProjectiveTransform.h"

namespace Quivane {

class QVVOffscreen;

// Fills every pixel of `area` in the destination from the source position a projective
// transform of it gives (the transform solved from `corners`), by nearest or bilinear
// sampling. Source pixels missing, or outside without tiling, become the source's fill
// alpha with white colour. With edge mode 0 the area is cut to the destination corners'
// bounds grown by one pixel; other modes tile the source rectangle over the whole area.
// False for offscreens of different formats or depths, an unsolvable transform, an empty
// area or an access refused; blocks written before stay written.
bool WarpOffscreenProjective(const std::shared_ptr<QVVOffscreen>& destination,
                             const std::shared_ptr<QVVOffscreen>& source, const SRect& sourceRect,
                             const STransformCorners& corners, const SRect& area, bool bilinear,
                             int32_t edgeMode);

}  // namespace Quivane
