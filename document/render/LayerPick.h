#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVLayer;
class QVLayerManager;
class QVVOffscreen;

// Picking layers by what they show rather than by the layer list. A selection, when given,
// is read in canvas coordinates and lets only its non-zero pixels count. Layers that fail
// the predicate are not picked but folders among them are still walked into.
using LayerPickPredicate = std::function<bool(const QVLayer& layer, int32_t value)>;
using LayerPickList = std::vector<std::shared_ptr<QVLayer>>;

// 1 when point mode is on and the layer shows a pixel at the point, 2 when it shows one
// somewhere in the rectangle, else 0. Stale blocks under the rectangle are brought up to
// date first; a clipped layer shows only where its base (and the base's mask) does too.
int32_t LayerShowsPixels(QVLayer& layer, const SRect& rect, int32_t pointMode, SPoint point,
                         QVVOffscreen* selection);
int32_t PickLayerAtPoint(const std::shared_ptr<QVLayer>& layer, const SRect& rect, SPoint point,
                         QVVOffscreen* selection);
// The walk over a subtree from the top down; records what it finds in the list (an exact
// hit in point mode takes the first place).
int32_t PickLayersInTree(const std::shared_ptr<QVLayer>& layer, const SRect& rect, int32_t pointMode,
                         int32_t value, SPoint point, QVVOffscreen* selection,
                         const LayerPickPredicate& predicate, LayerPickList& result);
// The topmost layer showing a pixel at the point, else the topmost showing one near it.
std::shared_ptr<QVLayer> PickTopLayer(QVLayerManager& manager, const SRect& rect, int32_t value, SPoint point,
                                      const LayerPickPredicate& predicate);
// Every layer showing a pixel in the rectangle; 2 when there was one, else 0.
int32_t PickAllLayers(QVLayerManager& manager, const SRect& rect, int32_t value,
                      const LayerPickPredicate& predicate, LayerPickList& result);

}  // namespace Quivane
