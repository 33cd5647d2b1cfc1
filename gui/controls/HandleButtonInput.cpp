#include "gui/controls/HandleButtonInput.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/controls/QVPushButton.h"

namespace Quivane {

namespace {

bool IsClickKey(uint32_t code) {
  return code == kKeyCodeSpace || code == kKeyCodeReturn || code == kKeyCodeKeypadEnter;
}

bool HandleMouse(const QVView::Pointer& view, QVEvent& event, bool& clicked) {
  const int32_t id = event.GetEventID();
  const SPoint p = QVMouseEventParameter(event).GetPoint();
  const SRect bounds = view->GetBounds();
  const bool inside = p.x >= bounds.left && p.x < bounds.right && p.y >= bounds.top && p.y < bounds.bottom;
  if (IsOneOfEvents(id, {&MouseMoveEvent, &MouseEnterEvent})) {
    QVPushButton::SetHover(view, inside);
  } else if (id == MouseLeaveEvent.GetID()) {
    QVPushButton::SetHover(view, false);
  } else if (IsOneOfEvents(id, {&MouseLeftDownEvent, &MouseLeftDoubleClickEvent})) {
    if (QVPushButton::GetMousePressed(view) == 0 && !QVPushButton::IsKeyHeld(view) && inside) {
      QVPushButton::SetMousePressed(view, true);
      view->SetCapture();
      view->SetFocus();
    }
  } else if (id == MouseLeftUpEvent.GetID()) {
    if (QVPushButton::GetMousePressed(view) != 0) {
      view->ReleaseCapture();
      QVPushButton::SetMousePressed(view, false);
      clicked = inside;
    }
  } else if (id == MouseCaptureLostEvent.GetID()) {
    QVPushButton::SetMousePressed(view, false);
  } else {
    return false;
  }
  return true;
}

bool HandleKey(const QVView::Pointer& view, QVEvent& event, bool& clicked) {
  const QVKeyboardEventParameter key(event);
  const int32_t id = event.GetEventID();
  if (id == FocusOutEvent.GetID()) {
    if (QVPushButton::IsKeyHeld(view)) QVPushButton::SetHeldKey(view, 0);
    return false;
  }
  if (!IsClickKey(key.GetKeyCode())) return false;
  if (id == KeyDownEvent.GetID()) {
    // Auto-repeated presses never arm the button again.
    if (key.GetRepeat() == 1 && QVPushButton::GetMousePressed(view) == 0 && !QVPushButton::IsKeyHeld(view)) {
      QVPushButton::SetHeldKey(view, static_cast<int32_t>(key.GetKeyCode()));
    }
    return true;
  }
  if (id == KeyUpEvent.GetID()) {
    // The release of another click key while one is held is swallowed.
    if (static_cast<int32_t>(key.GetKeyCode()) == QVPushButton::GetHeldKey(view)) {
      QVPushButton::SetHeldKey(view, 0);
      clicked = true;
    }
    return true;
  }
  return false;
}

}  // namespace

bool HandleButtonInput(const QVView::Pointer& view, QVEvent& event, bool& clicked) {
  if (!view) return false;
  const int32_t id = event.GetEventID();
  if (QVMouseEventParameter::IsMouseEvent(id)) return HandleMouse(view, event, clicked);
  if (QVKeyboardEventParameter::IsKeyboardEvent(id)) return HandleKey(view, event, clicked);
  return false;
}

}  // namespace Quivane
