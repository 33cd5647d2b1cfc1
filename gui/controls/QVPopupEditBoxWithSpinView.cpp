#include "gui/controls/QVPopupEditBoxWithSpinView.h"

#include <algorithm>
#include <string>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

const QVNamedIdentifier kPopupEditBoxValueChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kPopupEditBoxValueEnteredEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kPopupEditBoxValueKey(nullptr, nullptr, 0);

namespace {

constexpr uint32_t kKeyCodeBackspace = 96;
constexpr uint32_t kKeyCodeUp = 121;

QVString NumberText(int32_t value) { return QVString(std::to_string(value).c_str()); }

}  // namespace

// The box types into itself: it takes every kind of key, so the root gives it the focus.
QVPopupEditBoxWithSpinView::QVPopupEditBoxWithSpinView() : m_text(NumberText(0)) { SetKeyAcceptMask(0x3F); }

int32_t QVPopupEditBoxWithSpinView::Clamp(int64_t value) const {
  return static_cast<int32_t>(std::clamp<int64_t>(value, m_minimum, std::max(m_minimum, m_maximum)));
}

void QVPopupEditBoxWithSpinView::SetMinimum(int32_t minimum) {
  m_minimum = minimum;
  SetValue(m_value);
}

void QVPopupEditBoxWithSpinView::SetMaximum(int32_t maximum) {
  m_maximum = maximum;
  SetValue(m_value);
}

void QVPopupEditBoxWithSpinView::SetValue(int32_t value) {
  m_value = Clamp(value);
  m_text = NumberText(m_value);
  Invalidate();
}

int32_t QVPopupEditBoxWithSpinView::ParseText() const {
  std::string digits;
  for (const char16_t unit : m_text.View()) digits.push_back(static_cast<char>(unit));
  // Only digits and one leading minus are ever typed; a bare minus or nothing holds no number.
  if (digits.empty() || digits == "-") return m_value;
  // Ten digits at most are typed, so the number always fits in 64 bits.
  return Clamp(std::stoll(digits));
}

void QVPopupEditBoxWithSpinView::SendValue(const QVNamedIdentifier& id) {
  QVEvent event(id.GetID());
  event.SetValue(kPopupEditBoxValueKey.GetID(), static_cast<int64_t>(m_value));
  SendToEventSender(event);
}

void QVPopupEditBoxWithSpinView::Step(int32_t delta) {
  const int32_t before = m_value;
  SetValue(static_cast<int32_t>(Clamp(static_cast<int64_t>(ParseText()) + delta)));
  if (m_value != before) SendValue(kPopupEditBoxValueChangedEvent);
}

void QVPopupEditBoxWithSpinView::TypeCharacter(char16_t character) {
  const bool digit = character >= u'0' && character <= u'9';
  const bool minus = character == u'-' && m_minimum < 0 && m_text.GetLength() == 0;
  if (!digit && !minus) return;
  int32_t digits = 0;
  for (const char16_t unit : m_text.View()) digits += unit != u'-' ? 1 : 0;
  if (digit && digits >= 10) return;
  m_text.Append(&character, 1);
  Invalidate();
  const int32_t value = ParseText();
  if (value == m_value) return;
  m_value = value;
  SendValue(kPopupEditBoxValueChangedEvent);
}

void QVPopupEditBoxWithSpinView::Erase() {
  if (m_text.GetLength() == 0) return;
  m_text.Delete(SRange{m_text.GetLength() - 1, 1});
  Invalidate();
  const int32_t value = ParseText();
  if (value == m_value) return;
  m_value = value;
  SendValue(kPopupEditBoxValueChangedEvent);
}

void QVPopupEditBoxWithSpinView::Enter() {
  SetValue(ParseText());
  SendValue(kPopupEditBoxValueEnteredEvent);
  EndWith(OkCommand);
}

void QVPopupEditBoxWithSpinView::EndWith(const QVNamedIdentifier& command) {
  const auto root = std::dynamic_pointer_cast<QVSash>(GetRootView());
  const auto window = root ? root->GetWindow() : nullptr;
  if (!window) return;
  QVEvent execute(CommandExecuteEvent.GetID());
  QVCommandEventParameter parameter(CommandExecuteEvent.GetID());
  parameter.SetCommandID(static_cast<uint32_t>(command.GetID()));
  parameter.WriteToEvent(execute);
  window->SendEvent(execute);
}

void QVPopupEditBoxWithSpinView::OnKey(QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  if (KeyCharEvent == key.GetEventID()) return TypeCharacter(static_cast<char16_t>(key.GetCharacter()));
  if (KeyDownEvent != key.GetEventID()) return;
  switch (key.GetKeyCode()) {
    case kKeyCodeReturn:
    case kKeyCodeKeypadEnter:
      return Enter();
    case kKeyCodeEscape:
      return EndWith(CancelCommand);
    case kKeyCodeUp:
      return Step(1);
    case kKeyCodeDown:
      return Step(-1);
    case kKeyCodeBackspace:
      return Erase();
    default:
      return;
  }
}

// The spin buttons: the right end, as wide as half the box is high, split in an upper and
// a lower half.
SRect QVPopupEditBoxWithSpinView::SpinRect() const {
  const SRect bounds = GetBounds();
  const int32_t width = std::max(bounds.GetHeight() / 2, 1);
  return SRect{bounds.right - width, bounds.top, bounds.right, bounds.bottom};
}

void QVPopupEditBoxWithSpinView::OnLeftButton(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  if (MouseLeftDownEvent != mouse.GetEventID()) return;
  const SRect spin = SpinRect();
  const SPoint point = mouse.GetPoint();
  if (point.x < spin.left || point.x >= spin.right || point.y < spin.top || point.y >= spin.bottom) return;
  Step(point.y < spin.top + spin.GetHeight() / 2 ? 1 : -1);
}

void QVPopupEditBoxWithSpinView::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto& context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const SRect spin = SpinRect();
  const QVChannel opaque = QVChannel::From8(255);
  const QVRGBColor paper = QVRGBColor::From8(255, 255, 255);
  const QVRGBColor ink = QVRGBColor::From8(0, 0, 0);
  const QVRGBColor button = QVRGBColor::From8(224, 224, 224);
  context->FillRect(bounds.left, bounds.top, spin.left, bounds.bottom, paper, opaque);
  context->FillRect(spin.left, spin.top, spin.right, spin.bottom, button, opaque);
  const int32_t middle = spin.top + spin.GetHeight() / 2;
  context->DrawLine(spin.left, middle, spin.right - 1, middle, 1, ink, opaque);
  // An upward and a downward wedge, each in its half.
  const int32_t centre = (spin.left + spin.right) / 2;
  const int32_t half = std::max(spin.GetWidth() / 4, 1);
  const int32_t upTip = spin.top + spin.GetHeight() / 8;
  const int32_t downTip = spin.bottom - 1 - spin.GetHeight() / 8;
  context->FillPolygon({{centre - half, middle - 2}, {centre + half, middle - 2}, {centre, upTip}}, ink,
                       opaque, nullptr, 1);
  context->FillPolygon({{centre - half, middle + 2}, {centre + half, middle + 2}, {centre, downTip}}, ink,
                       opaque, nullptr, 1);
  const QVFont font(QVString(u"sans-serif"), bounds.GetHeight() * 0.5 * 72.0 / 96.0, 0, 96.0);
  constexpr int32_t kAlignRightMiddle = 3 | 8;
  const int32_t inset = std::max(bounds.GetHeight() / 6, 1);
  context->DrawTextInRect(bounds.left + inset, bounds.top, spin.left - inset, bounds.bottom, m_text, font,
                          kAlignRightMiddle, 0, ink, opaque);
}

}  // namespace Quivane
