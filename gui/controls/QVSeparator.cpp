#include "gui/controls/QVSeparator.h"

#include <utility>
#include <vector>

#include "appcore/input/QVDrawEventParameter.h"
#include "gui/controls/ControlFont.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kColourFace = 5;
constexpr int32_t kColourText = 6;
constexpr int32_t kLeadIn = 6;

int32_t CaptionAlignment(int32_t alignment) { return alignment == 2 ? 10 : alignment == 3 ? 11 : 9; }

}  // namespace

std::shared_ptr<QVSeparator> QVSeparator::Create() { return MakeShared<QVSeparator>(); }

void QVSeparator::SetText(const Pointer& view, const QVString& text) {
  QVSeparator* separator = As(view);
  if (!separator) return;
  separator->m_text = text;
  separator->Invalidate();
}

void QVSeparator::SetAlignment(const Pointer& view, int32_t alignment) {
  QVSeparator* separator = As(view);
  if (!separator || separator->m_alignment == alignment) return;
  separator->m_alignment = alignment;
  separator->Invalidate();
}

void QVSeparator::SetThickness(const Pointer& view, int32_t thickness) {
  if (QVSeparator* separator = As(view)) separator->m_thickness = thickness;
}

void QVSeparator::SetVertical(const Pointer& view, bool vertical) {
  QVSeparator* separator = As(view);
  if (!separator || separator->m_vertical == vertical) return;
  separator->m_vertical = vertical;
  separator->Invalidate();
}

void QVSeparator::SetFont(const Pointer& view, const std::shared_ptr<QVFont>& font) {
  QVSeparator* separator = As(view);
  if (!separator) return;
  separator->m_font = font;
  separator->Invalidate();
}

std::shared_ptr<QVFont> QVSeparator::GetFont(const Pointer& view) {
  const QVSeparator* separator = As(view);
  return separator && separator->m_font ? separator->m_font : FindControlFont();
}

int32_t QVSeparator::DrawCaption(QVGraphicContext& gc, const SRect& r, const QVRGBColor& colour) {
  if (m_text.GetLength() == 0) return 0;
  const std::shared_ptr<QVFont> font = GetFont(SharedFromThis());
  if (!font) return 0;
  const int32_t width = font->GetStringExtent(m_text, 1).width;
  gc.DrawTextInRect(m_alignment == 4 ? r.left + kLeadIn : r.left, r.top, r.right, r.bottom, m_text, *font,
                    CaptionAlignment(m_alignment), 1, colour, QVChannel::From8(255));
  return width;
}

void QVSeparator::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const std::shared_ptr<QVGraphicContext>& gc = draw.GetGraphicContext();
  if (gc) {
    const SRect r = GetBounds();
    const QVChannel opaque = QVChannel::From8(255);
    const QVBevelShades shades = QVRGBColor::Shade(draw.GetColor(kColourFace));
    const QVRGBColor& dark = shades[2];
    const QVRGBColor& light = shades[1];
    if (m_vertical) {
      const int32_t x = (r.right - r.left + 1) >> 1;
      gc->DrawLine(x, r.top + 1, x, r.bottom - 1, m_thickness, dark, opaque);
      gc->DrawLine(x + 1, r.top + 1, x + 1, r.bottom - 1, 1, light, opaque);
    } else {
      QVRGBColor text = draw.GetColor(kColourText);
      if (!IsEnabledInTree()) text = QVRGBColor::MixFixed96(text, draw.GetColor(kColourFace));
      const int32_t w = DrawCaption(*gc, r, text);
      if (w < r.right - r.left && m_thickness > 0) {
        std::vector<std::pair<int32_t, int32_t>> segments;
        if (w == 0) {
          segments = {{r.left + 1, r.right - 2}};
        } else if (m_alignment == 2) {
          const int32_t s = ((r.left + r.right) >> 1) - (w >> 1);
          segments = {{r.left + 1, s - 2}, {s + w, r.right - 2}};
        } else if (m_alignment == 3) {
          segments = {{r.left + 1, r.right - w - 2}};
        } else if (m_alignment == 4) {
          segments = {{r.left + 1, r.left + 4}, {r.left + w + 7, r.right - 2}};
        } else {
          segments = {{r.left + w + 1, r.right - 2}};
        }
        const int32_t t = (r.bottom - r.top + 1) >> 1;
        for (const auto& [x1, x2] : segments) {
          gc->DrawLine(x1, t - 1, x2, t - 1, m_thickness, dark, opaque);
          gc->DrawLine(x1, t, x2, t, 1, light, opaque);
        }
      }
    }
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
