#include "gui/window/QVWindowFrame.h"

#include <algorithm>

#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "gui/window/QVWindow.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

int32_t QVWindowFrame::HitTest(const SPoint& point, int32_t& part) {
  part = 0;
  const SRect bounds = GetBounds();
  if (point.x < 0 || point.y < 0 || point.x >= bounds.right || point.y >= bounds.bottom) return 0;
  // Corners reach along each edge as far as the caption is high, at least the edge's width.
  const int32_t corner = std::max(m_titleBarHeight, m_thickness);
  switch (m_side) {
    case kLeft:
      part = point.y < corner                    ? kPartTopLeftLeftArm
             : point.y >= bounds.bottom - corner ? kPartBottomLeftLeftArm
                                                 : kPartLeftEdge;
      break;
    case kRight:
      part = point.y < corner                    ? kPartTopRightRightArm
             : point.y >= bounds.bottom - corner ? kPartBottomRightRightArm
                                                 : kPartRightEdge;
      break;
    case kTop:
      part = point.x < corner                   ? kPartTopLeftTopArm
             : point.x >= bounds.right - corner ? kPartTopRightTopArm
                                                : kPartTopEdge;
      break;
    default:
      part = point.x < corner                   ? kPartBottomLeftBottomArm
             : point.x >= bounds.right - corner ? kPartBottomRightBottomArm
                                                : kPartBottomEdge;
      break;
  }
  return 1;
}

void QVWindowFrame::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto& context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const QVBevelShades shades = QVRGBColor::Shade(QVApplicationColor::Get(1));
  context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom, m_kind == 2 ? shades[2] : shades[3],
                    QVChannel::From8(255));
}

}  // namespace Quivane
