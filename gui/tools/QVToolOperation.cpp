#include "gui/tools/QVToolOperation.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "appcore/SRect.h"
#include "appcore/SinCosDegrees.h"
#include "raster/overlay/QVCanvasView.h"
#include "raster/selection/QVResizableFloatingLayer.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionCanvas.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {
namespace {

// To the nearest whole pixel, halves away from zero. The extra hundred-millionth lets a value
// a rounding error short of a half still go up. Values past the 32-bit range are held at its
// ends, and a NaN from a broken view record gives 0.
int32_t RoundPixels(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double rounded = std::trunc(value < 0.0 ? value - 0.50000001 : value + 0.50000001);
  if (rounded <= std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  if (rounded >= std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

SPoint QVToolOperation::GetArrowKeyOffset(int32_t key, int32_t step,
                                          const std::shared_ptr<QVCanvasView>& view) {
  double dx = 0.0;
  double dy = 0.0;
  switch (key) {
    case kKeyLeft:
      dx = -step;
      break;
    case kKeyRight:
      dx = step;
      break;
    case kKeyUp:
      dy = -step;
      break;
    case kKeyDown:
      dy = step;
      break;
    default:
      break;
  }
  const SCanvasDisplayRecord record = ReadCanvasDisplayRecord(view.get());
  // Zoomed out a canvas pixel is smaller than a screen pixel, so the step grows; zoomed in it
  // stays, so that a nudge never moves less than a whole canvas pixel.
  const double zoom = record.scalePercent * 0.01;
  if (zoom < 1.0) {
    dx /= zoom;
    dy /= zoom;
  }
  if (record.rotationDegrees != 0.0) {
    double sine = 0.0;
    double cosine = 0.0;
    SinCosDegrees(record.rotationDegrees, sine, cosine);
    const double rotatedX = cosine * dx + sine * dy;
    const double rotatedY = cosine * dy - sine * dx;
    dx = rotatedX;
    dy = rotatedY;
  }
  if (record.flipHorizontal != 0) {
    dx = -dx;
  }
  if (record.flipVertical != 0) {
    dy = -dy;
  }
  return SPoint{RoundPixels(dx), RoundPixels(dy)};
}

void QVToolOperation::MoveFloatingLayerBy(const SPoint& offset, const std::shared_ptr<QVCanvasView>& view,
                                          const std::shared_ptr<QVSelectionCanvas>& canvas) {
  const std::shared_ptr<QVResizableFloatingLayer> layer = canvas->GetFloatingLayer();
  if (!layer) {
    return;
  }
  const SRect changed = layer->MoveBy(offset);
  if (!view) {
    return;
  }
  view->RefreshCanvasRect(changed);
  if (!changed.IsEmpty()) {
    view->RenderCanvasRectNow(changed);
  }
}

void QVToolOperation::MoveSelectionBy(const SPoint& offset, const std::shared_ptr<QVCanvasView>& view,
                                      const std::shared_ptr<QVSelectionCanvas>& canvas) {
  const std::shared_ptr<QVSelectArea> area = canvas->GetSelectArea();
  if (!area) {
    return;
  }
  const std::shared_ptr<QVSelectionMaskLayer>& mask = area->GetMaskLayer();
  assert(mask);
  const SPoint origin = mask->GetRenderOrigin();
  SRect r = area->GetBounds();
  r.Offset(origin.x, origin.y);
  // Cover the old and the new place.
  (offset.x <= 0 ? r.left : r.right) += offset.x;
  (offset.y <= 0 ? r.top : r.bottom) += offset.y;
  mask->MoveBy(offset);
  if (view) {
    view->RefreshCanvasRect(r);
  }
}

void QVToolOperation::SetObject(int32_t key, std::shared_ptr<void> object) {
  m_objects[key] = std::move(object);
}

std::shared_ptr<void> QVToolOperation::FindObject(int32_t key) const {
  const auto found = m_objects.find(key);
  return found != m_objects.end() ? found->second : nullptr;
}

}  // namespace Quivane
