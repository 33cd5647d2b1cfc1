#include <cmath>

#include "appcore/SLength.h"
#include "appcore/UnitConversion.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVFloatingLayer.h"
#include "raster/selection/QVSelectArea.h"

namespace Quivane {

namespace {

constexpr double kDefaultResolution = 300.0;

// Halves round away from zero; the bias keeps values a hair below a half from rounding up
// through representation error.
int32_t RoundShift(double value) {
  return static_cast<int32_t>(std::trunc(value < 0.0 ? value - 0.50000001 : value + 0.50000001));
}

void ShiftLayer(QVLayer& layer, const SPoint& shift) {
  if (layer.IsFolder() != 0) {
    if (layer.GetMaskOffscreen()) layer.MoveMaskBy(shift);
    return;
  }
  layer.MoveBy(shift);
  if (layer.TestLayerType(0x1) == 0) {
    const SPoint offset = layer.GetOffset();
    layer.SetRenderOffscreenOffset(SPoint{-offset.x, -offset.y});
  }
}

}  // namespace

void QVCanvasModel::FitLayerManager() {
  if (!m_canvas || !m_canvas->GetLayerManager()) return;
  m_canvas->GetLayerManager()->UpdateClippingBuffers(m_canvas->GetWidthPixels(), m_canvas->GetHeightPixels(),
                                                     m_canvas->GetChannelBytes());
}

double QVCanvasModel::GetResolution() const {
  return m_canvas ? m_canvas->GetResolution() : kDefaultResolution;
}

std::shared_ptr<QVSelectArea> QVCanvasModel::GetSelection() const {
  return m_canvas ? m_canvas->GetSelectArea() : nullptr;
}

int32_t QVCanvasModel::GetSelectionBounds(SRect& out) const {
  const std::shared_ptr<QVSelectArea> selection = GetSelection();
  if (!selection || !selection->IsValid()) return 0;
  if (const std::shared_ptr<QVFloatingLayer> floating = GetActiveFloatingLayer()) {
    out = floating->GetBounds();
    return 0;
  }
  const SRect bounds = selection->GetBounds();
  const SPoint origin = selection->GetMaskLayer()->GetRenderOrigin();
  out =
      SRect{bounds.left + origin.x, bounds.top + origin.y, bounds.right + origin.x, bounds.bottom + origin.y};
  return 0;
}

void QVCanvasModel::SetCanvasArea(double left, double top, double right, double bottom, int32_t unit) {
  if (!m_canvas) return;
  const double resolution = m_canvas->GetResolution();
  m_canvas->SetSize(SLength{ConvertUnitValue(SLength{right - left, 0}, unit, resolution), unit},
                    SLength{ConvertUnitValue(SLength{bottom - top, 0}, unit, resolution), unit});
  const std::shared_ptr<QVLayerManager>& manager = m_canvas->GetLayerManager();
  if (!manager) return;
  if (left != 0.0 || top != 0.0) {
    const SPoint shift{RoundShift(-left), RoundShift(-top)};
    QVLayerIterator walk = manager->Begin();
    for (LayerPointer layer; walk.Next(layer);) ShiftLayer(*layer, shift);
    const std::shared_ptr<QVSelectArea> selection = m_canvas->GetSelectArea();
    if (selection && selection->IsValid()) selection->GetMaskLayer()->MoveBy(shift);
  }
  const int32_t width = m_canvas->GetWidthPixels();
  const int32_t height = m_canvas->GetHeightPixels();
  QVLayerIterator walk = manager->Begin();
  for (LayerPointer layer; walk.Next(layer);) layer->SetThumbnailCanvasSize(width, height);
}

}  // namespace Quivane
