#include "gui/controls/QVPushButton.h"

#include <cwctype>

#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/controls/ControlText.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kAlignCentre = 2;

bool SameLetter(char16_t a, char16_t b) { return std::towlower(a) == std::towlower(b); }

}  // namespace

std::shared_ptr<QVPushButton> QVPushButton::Create(const QVString& label, uint16_t accessKey, bool ellipsis,
                                                   uint32_t commandId, int32_t kind) {
  auto button = MakeShared<QVPushButton>();
  button->m_label = label;
  button->m_ellipsis = ellipsis;
  button->m_commandId = commandId;
  button->m_kind = kind;
  if (accessKey != 0) button->SetAccessKey(accessKey);
  return button;
}

int32_t QVPushButton::AccessKeyPosition() const {
  const uint16_t key = GetAccessKey();
  for (int32_t index = 0; key != 0 && index < m_label.GetLength(); ++index)
    if (SameLetter(m_label.At(index), key)) return index;
  return -1;
}

QVString QVPushButton::GetShownLabel() const {
  QVString shown = m_label;
  if (const uint16_t key = GetAccessKey(); key != 0 && AccessKeyPosition() < 0) {
    const char16_t suffix[] = {u'(', static_cast<char16_t>(std::towupper(key)), u')'};
    shown.Append(suffix, 3);
  }
  if (m_ellipsis) shown.Append(QVString(u"..."));
  return shown;
}

void QVPushButton::ComputeSizeHints() {
  const SSize text = MeasureControlText(GetShownLabel());
  SetPreferredSize(SSize{text.width + 2 * ScaleToDisplayX(12), text.height + 2 * ScaleToDisplayY(5)});
}

void QVPushButton::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const QVChannel opaque = QVChannel::From8(255);
  context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom,
                    m_pressed ? QVRGBColor::From8(200, 200, 200) : QVRGBColor::From8(232, 232, 232), opaque);
  context->FrameRect(bounds.left, bounds.top, bounds.right, bounds.bottom, m_kind == kKindDefault ? 2 : 1,
                     QVRGBColor::From8(96, 96, 96), opaque);
  const QVString shown = GetShownLabel();
  DrawControlText(*context, bounds, shown, kAlignCentre, IsEnabledInTree());
  const int32_t position = AccessKeyPosition();
  if (position < 0) return;
  // The access key's letter underlined, measured in the centred label.
  const QVFont font = GetControlFont();
  const SSize whole = font.GetStringSize(shown);
  const int32_t start = bounds.left + (bounds.GetWidth() - whole.width) / 2;
  const int32_t before = font.GetStringSize(QVString(shown.GetBuffer(), position)).width;
  const int32_t letter = font.GetStringSize(QVString(shown.GetBuffer() + position, 1)).width;
  const int32_t baseline = bounds.top + (bounds.GetHeight() + whole.height) / 2 - 1;
  context->FillRect(start + before, baseline, start + before + letter, baseline + 1,
                    QVRGBColor::From8(0, 0, 0), opaque);
}

void QVPushButton::OnLeftButton(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  const bool inside = IsInsideControl(GetBounds(), mouse.GetPoint());
  if (MouseLeftDownEvent == mouse.GetEventID()) {
    m_pressed = inside;
    Invalidate();
    return;
  }
  if (MouseLeftUpEvent != mouse.GetEventID()) return;
  const bool pressed = m_pressed;
  m_pressed = false;
  Invalidate();
  // A button acts when the press ends over the button it began on.
  if (pressed && inside && IsEnabledInTree()) PerformCommand(m_commandId);
}

}  // namespace Quivane
