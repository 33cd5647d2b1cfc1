#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"

namespace Quivane {

class QVLayer;
class QVProgress;

// Layer parameters: hooks by which a generated layer draws its pixels (30) or mask (34) at
// level 0 for a block-aligned rectangle, or draws a reduced level of them directly (50, 52).
constexpr int32_t kHookDrawPixels = 30;
constexpr int32_t kHookDrawMask = 34;
constexpr int32_t kHookDrawPixelLevel = 50;
constexpr int32_t kHookDrawMaskLevel = 52;
using DrawLayerAreaHook = void (*)(QVLayer& layer, const SRect& rect,
                                   const std::shared_ptr<QVProgress>& progress);
using DrawLayerLevelHook = void (*)(QVLayer& layer, const SRect& levelRect, int32_t level);

// Brings a level of a layer's pixels (plane 0) or mask (plane 1) up to date under a
// rectangle of that level: the kind's hooks draw what is stale at level 0 (or the level
// directly), then the level is rebuilt from level 0.
void RefreshLayerArea(QVLayer& layer, const SRect& levelRect, int32_t level, int32_t plane,
                      const std::shared_ptr<QVProgress>& progress);
void RefreshLayerAreaAt(QVLayer& layer, const SRect& levelRect, int32_t level, int32_t plane);
// Every block of the pixel (mask) offscreen at level 0.
void RefreshAllPixelBlocks(QVLayer& layer, const std::shared_ptr<QVProgress>& progress);
void RefreshAllMaskBlocks(QVLayer& layer, const std::shared_ptr<QVProgress>& progress);
// A canvas rectangle at a display scale, for the level of the layer's render mip-map.
void RefreshRenderArea(QVLayer& layer, const SRect& canvasRect, double scale);

}  // namespace Quivane
