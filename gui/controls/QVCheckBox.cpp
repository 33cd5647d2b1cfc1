#include "gui/controls/QVCheckBox.h"

#include <algorithm>

#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/controls/ControlText.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kAlignLeft = 1;

}  // namespace

std::shared_ptr<QVCheckBox> QVCheckBox::Create(const QVString& label) {
  auto box = MakeShared<QVCheckBox>();
  box->m_label = label;
  return box;
}

int32_t QVCheckBox::BoxSize() { return ScaleToDisplayY(13); }

void QVCheckBox::SetText(const QVString& label) {
  m_label = label;
  ComputeSizeHints();
  Invalidate();
}

void QVCheckBox::SetChecked(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  Invalidate();
}

void QVCheckBox::ComputeSizeHints() {
  const SSize text = MeasureControlText(m_label);
  SetPreferredSize(SSize{BoxSize() + ScaleToDisplayX(4) + text.width, std::max(BoxSize(), text.height)});
}

void QVCheckBox::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const int32_t size = BoxSize();
  const SRect box{bounds.left, bounds.top + (bounds.GetHeight() - size) / 2, bounds.left + size,
                  bounds.top + (bounds.GetHeight() - size) / 2 + size};
  const QVChannel opaque = QVChannel::From8(255);
  context->FillRect(box.left, box.top, box.right, box.bottom, QVRGBColor::From8(255, 255, 255), opaque);
  context->FrameRect(box.left, box.top, box.right, box.bottom, 1, QVRGBColor::From8(96, 96, 96), opaque);
  if (m_checked) {
    const int32_t inset = std::max(2, size / 4);
    context->FillRect(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset,
                      QVRGBColor::From8(0, 0, 0), opaque);
  }
  const SRect text{box.right + ScaleToDisplayX(4), bounds.top, bounds.right, bounds.bottom};
  DrawControlText(*context, text, m_label, kAlignLeft, IsEnabledInTree());
}

void QVCheckBox::OnLeftButton(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  const bool inside = IsInsideControl(GetBounds(), mouse.GetPoint());
  if (MouseLeftDownEvent == mouse.GetEventID()) {
    m_pressed = inside;
    return;
  }
  if (MouseLeftUpEvent != mouse.GetEventID()) return;
  if (m_pressed && inside && IsEnabledInTree()) SetChecked(!m_checked);
  m_pressed = false;
}

}  // namespace Quivane
