#include "gui/window/QVWindowTitleBar.h"

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/view/QVHitTestEventParameter.h"
#include "gui/window/QVWindow.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kCloseCode = 3;
constexpr int32_t kMaximizeCode = 4;
constexpr int32_t kMinimizeCode = 5;

}  // namespace

void QVWindowTitleBar::BindWindow(const std::shared_ptr<QVWindow>& window) {
  m_window = window;
  // The window asks its handlers before its own rules: the buttons answer here.
  m_hitTestConnection = window->GetEventSender().ConnectEvent(HitTestEvent.GetID(), [this](QVEvent& event) {
    QVHitTestEventParameter hit(event);
    const int32_t code = ButtonAt(PointFromRoot(hit.GetPoint()));
    if (code == 0) return 0u;
    // The area codes of the buttons: the window turns them into its hit-test codes.
    hit.SetPart(code + 9);
    hit.WriteToEvent(event);
    return 1u;
  });
}

void QVWindowTitleBar::SetCaption(const QVString& caption) {
  if (caption == m_caption) return;
  m_caption = caption;
  InvalidateRootRect(RectToRoot(GetBounds()));
}

SRect QVWindowTitleBar::ButtonRect(int32_t index) const {
  const SRect bounds = GetBounds();
  const int32_t size = std::max(bounds.GetHeight() - m_edgeHeight, 0);
  const int32_t right = bounds.right - index * size;
  return SRect{right - size, bounds.top + m_edgeHeight, right, bounds.bottom};
}

int32_t QVWindowTitleBar::ButtonAt(const SPoint& point) const {
  const uint32_t order[] = {kClose, kMaximize, kMinimize};
  const int32_t codes[] = {kCloseCode, kMaximizeCode, kMinimizeCode};
  int32_t slot = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (!(m_buttons & order[i])) continue;
    const SRect r = ButtonRect(slot++);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return codes[i];
  }
  return 0;
}

int32_t QVWindowTitleBar::HitTest(const SPoint& point, int32_t& part) {
  part = 0;
  const SRect bounds = GetBounds();
  if (point.x < 0 || point.y < 0 || point.x >= bounds.right || point.y >= bounds.bottom) return 0;
  part = kPartCaption;
  return 1;
}

void QVWindowTitleBar::OnDraw(QVEvent& event) {
  const QVDrawEventParameter draw(event);
  const auto& context = draw.GetGraphicContext();
  if (!context) return;
  const SRect bounds = GetBounds();
  const QVBevelShades shades = QVRGBColor::Shade(QVApplicationColor::Get(1));
  const QVChannel opaque = QVChannel::From8(255);
  // An active window's bar stands out darker than an inactive one's.
  const QVRGBColor& face = (draw.GetDrawState() & 1) ? shades[3] : shades[2];
  context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom, face, opaque);
  const uint32_t order[] = {kClose, kMaximize, kMinimize};
  int32_t slot = 0;
  for (const uint32_t button : order)
    if (m_buttons & button) ++slot;
  DrawCaption(*context, slot == 0 ? bounds.right : ButtonRect(slot - 1).left, shades[0]);
  slot = 0;
  for (const uint32_t button : order) {
    if (!(m_buttons & button)) continue;
    const SRect r = ButtonRect(slot++);
    const int32_t inset = r.GetHeight() / 3;
    const int32_t l = r.left + inset, t = r.top + inset, rr = r.right - inset - 1, b = r.bottom - inset - 1;
    const QVRGBColor& ink = shades[0];
    if (button == kClose) {
      context->DrawLine(l, t, rr, b, 1, ink, opaque);
      context->DrawLine(l, b, rr, t, 1, ink, opaque);
    } else if (button == kMaximize) {
      context->DrawLine(l, t, rr, t, 1, ink, opaque);
      context->DrawLine(l, b, rr, b, 1, ink, opaque);
      context->DrawLine(l, t, l, b, 1, ink, opaque);
      context->DrawLine(rr, t, rr, b, 1, ink, opaque);
    } else {
      context->DrawLine(l, b, rr, b, 1, ink, opaque);
    }
  }
}

// The caption sits at the left, centred on the bar's height below the edge the bar draws,
// cut with an ellipsis before the buttons.
void QVWindowTitleBar::DrawCaption(QVGraphicContext& context, int32_t right, const QVRGBColor& ink) const {
  if (m_caption.GetLength() == 0) return;
  const SRect bounds = GetBounds();
  const int32_t height = bounds.GetHeight() - m_edgeHeight;
  if (height <= 0) return;
  constexpr int32_t kAlignLeftMiddle = 8;
  constexpr int32_t kEllipsis = 0x1;
  // Half the text height of the bar, in pixels: points at 72 per inch.
  const QVFont font(QVString(u"sans-serif"), height * 0.5 * 72.0 / 96.0, 0, 96.0);
  const int32_t inset = height / 4;
  context.DrawTextInRect(bounds.left + inset, bounds.top + m_edgeHeight, right - inset, bounds.bottom,
                         m_caption, font, kAlignLeftMiddle, kEllipsis, ink, QVChannel::From8(255));
}

void QVWindowTitleBar::OnLeftButton(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  const int32_t code = ButtonAt(mouse.GetPoint());
  if (MouseLeftDownEvent == mouse.GetEventID()) {
    m_pressed = code;
    return;
  }
  if (MouseLeftUpEvent != mouse.GetEventID()) return;
  const int32_t pressed = m_pressed;
  m_pressed = 0;
  // A button acts when the press ends over the button it began on.
  if (code == 0 || code != pressed) return;
  const auto window = m_window.lock();
  if (!window) return;
  const QVNamedIdentifier& command = code == kCloseCode      ? WindowCloseCommand
                                     : code == kMaximizeCode ? WindowMaximizeCommand
                                                             : WindowMinimizeCommand;
  QVEvent execute(CommandExecuteEvent.GetID());
  QVCommandEventParameter parameter(CommandExecuteEvent.GetID());
  parameter.SetCommandID(static_cast<uint32_t>(command.GetID()));
  parameter.WriteToEvent(execute);
  window->SendEvent(execute);
}

}  // namespace Quivane
