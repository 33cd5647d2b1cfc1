// How the window answers its native record's keyboard, input-method, gesture, drop and
// cursor requests, and how pointer input is left to the pen.
#include <exception>

#include "appcore/QVEvent.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/TabletInputState.h"
#include "appcore/input/VirtualModifierFlags.h"
#include "appcore/resources/QVCursor.h"
#include "foundation/QVException.h"
#include "gui/transfer/QVDragDrop.h"
#include "gui/view/QVCursorTable.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/window/QVNativeDropDataSource.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"

namespace Quivane {

using namespace Legacy;

namespace {

// The registered cursor of an identifier; none without a cursor table.
std::shared_ptr<QVCursor> RegisteredCursor(const QVNamedIdentifier& id) {
  return QVCursorTable::Exists() ? GetCursorByID(id) : nullptr;
}

// Offers a key or input-method event to the application's keyboard dispatchers; answers
// whether a chain exists. A key another window already took is only told to them, so that
// they can let go of it later; focus changes are nothing to them.
bool OfferToDispatchers(QVEvent& event, bool focus, bool alreadyTaken) {
  if (!WantsKeyboardEvent(event)) return false;
  if (focus) return true;
  if (alreadyTaken)
    TrackKeyboardEvent(event);
  else
    DispatchKeyboardEvent(event);
  return true;
}

// The record's fields an input-method request carries in, by request kind.
void FillInputMethodParameter(QVInputMethodEventParameter& parameter, const SNativeImeParam& record) {
  parameter.SetAnswer(record.value);
  const int32_t kind = record.kind;
  if (kind == 1 || kind == 2 || kind == 8 || kind == 9 || kind == 11)
    parameter.SetRange(static_cast<int32_t>(record.wide & 0xFFFFFFFFu),
                       static_cast<int32_t>(record.wide >> 32));
  if (kind == 1 || kind == 2) parameter.SetText(record.text);
  if (kind == 2) parameter.SetSecondText(record.secondText);
  if (kind == 10) parameter.SetNativeData(record.pointer);
}

// The answer written back into the record, by request kind.
void WriteInputMethodAnswer(SNativeImeParam& record, const QVInputMethodEventParameter& parameter) {
  record.value = parameter.GetAnswer();
  const int32_t kind = record.kind;
  if (kind == 7 || kind == 10 || kind == 12) {
    int32_t first = 0, second = 0;
    parameter.GetRange(first, second);
    record.wide = static_cast<uint32_t>(first) | static_cast<uint64_t>(static_cast<uint32_t>(second)) << 32;
  }
  if (kind == 9) record.rect = parameter.GetRectangle();
  if (kind == 8) record.font = parameter.GetFont();
  if (kind == 11) record.text = parameter.GetText();
}

// A gesture argument as a rotation in degrees: 0 lies just short of -360, 65535 just short of 360.
double ArgumentToDegrees(uint64_t argument) {
  return ((static_cast<double>(argument) / 65535.0) * 4.0 * 3.14159265 - 6.2831853) * 57.29577951308232;
}

const QVNamedIdentifier* GestureEventOf(int32_t kind) {
  static const QVNamedIdentifier* const kEvents[] = {nullptr,           &GestureBeginEvent, &GestureEndEvent,
                                                     &PanBeginEvent,    &PanEvent,          &PanEndEvent,
                                                     &ZoomBeginEvent,   &ZoomEvent,         &ZoomEndEvent,
                                                     &RotateBeginEvent, &RotateEvent,       &RotateEndEvent};
  return kind >= 1 && kind <= 11 ? kEvents[kind] : nullptr;
}

}  // namespace

void QVWindow::PostKeyRelease() {
  QVWindow* application = FromNative(GetApplicationWindowRecord());
  if (application) application->PostEvent(QVEvent(kKeyReleaseEvent.GetID()));
}

std::shared_ptr<QVCursor> QVWindow::CursorForHitCode(int32_t code, const SPoint& point) {
  switch (code) {
    case 1:
      try {
        return m_root->GetCursorAt(point);
      } catch (const QVException&) {
        // A view falls back on the registered arrow, which a process without resources lacks.
        return nullptr;
      }
    case 6:
    case 11:
      return RegisteredCursor(kSizeNSCursor);
    case 7:
    case 13:
      return RegisteredCursor(kSizeNWSECursor);
    case 8:
    case 12:
      return RegisteredCursor(kSizeNESWCursor);
    case 9:
    case 10:
      return RegisteredCursor(kSizeWECursor);
    default:
      return nullptr;
  }
}

bool QVWindow::IsLeftToThePen(int32_t eventId, int32_t mouseKind, const SPoint& point, int32_t blocking) {
  const bool penNear = IsPenActive() != 0 && IsDragInProgress() == 0;
  if (penNear && IsPenPointerEvent(eventId)) {
    QVView::Pointer target = m_root->GetCaptureView();
    if (!target) target = m_root->HitTestView(point);
    if (target && GetViewPenInput(*target)) return true;
  }
  // Under Tablet PC input the keyboard focus follows the pen over the views that take it.
  if (mouseKind == 1 && GetTabletContextKind() == kTabletContextTabletPC && !NativeWindowHasFocus(m_native) &&
      !GetCaptureWindowRecord() && blocking == 1) {
    const QVView::Pointer under = m_root->HitTestView(point);
    if (under && GetViewPenInput(*under)) SetFocus();
  }
  return false;
}

void QVWindow::OnKey(SNativeKeyParam& param) {
  static const QVNamedIdentifier* const kEvents[] = {nullptr,       &KeyDownEvent, &KeyUpEvent,
                                                     &KeyCharEvent, &FocusInEvent, &FocusOutEvent};
  if (param.kind < 1 || param.kind > 5) return;
  const bool focus = param.kind == 4 || param.kind == 5;
  const Pointer keyWindow = QVWindowRegistry::FindKeyWindow(true);
  // The key window has its own focus; this window's focus change means nothing to it.
  if (keyWindow && focus) return;
  QVKeyboardEventParameter key(kEvents[param.kind]->GetID());
  key.SetKeyCode(static_cast<uint32_t>(param.kind == 3 ? 0 : param.keyCode));
  key.SetCharacter(static_cast<uint32_t>(param.character));
  key.SetModifierKeys(static_cast<uint32_t>(param.modifiers) | GetVirtualModifierFlags());
  key.SetRepeat(param.repeat);
  QVEvent event;
  key.WriteToEvent(event);
  if (keyWindow) keyWindow->DispatchKeyEvent(event);
  if (!OfferToDispatchers(event, focus, keyWindow != nullptr) && !keyWindow) DispatchKeyEvent(event);
}

void QVWindow::DispatchVirtualKey(QVEvent& event) {
  if (QVWindow* application = FromNative(GetApplicationWindowRecord())) {
    QVKeyboardEventParameter key(event);
    key.SetModifierKeys(application->GetModifierKeys());
    key.WriteToEvent(event);
  }
  const Pointer keyWindow = QVWindowRegistry::FindKeyWindow(true);
  if (keyWindow) keyWindow->DispatchKeyEvent(event);
  if (OfferToDispatchers(event, false, keyWindow != nullptr) || keyWindow) return;
  if (QVWindow* focused = FromNative(GetFocusWindowRecord())) focused->DispatchKeyEvent(event);
}

QVView::Pointer QVWindow::KeyTarget() const {
  const QVView::Pointer captured = m_root->GetCaptureView();
  if (!captured) return m_root;
  return captured->AcceptsKey(8) ? captured : nullptr;
}

void QVWindow::DispatchKeyEvent(QVEvent& event) {
  if (!m_root) return;
  const int32_t id = event.GetEventID();
  const bool focus = FocusInEvent == id || FocusOutEvent == id;
  SNativeWindow* capture = GetCaptureWindowRecord();
  if (!focus && capture && capture != m_native) return;
  QVKeyboardEventParameter key(event);
  if (KeyUpEvent == id && (key.GetKeyCode() == 103 || key.GetKeyCode() == 104) &&
      (GetBehaviour() & kBehaviourKeyboardCue))
    SetKeyboardCue(false);
  const QVView::Pointer target = KeyTarget();
  if (!target) return;
  if (focus) target->NotifyFocusChanged();
  try {
    if (target == m_root || target->AcceptsKey(key.GetKeyCategory())) target->DispatchEvent(event);
  } catch (...) {
    // A view failing on a key loses that key only.
  }
}

void QVWindow::OnInputMethod(SNativeImeParam& param) {
  if (const Pointer keyWindow = QVWindowRegistry::FindKeyWindow(false))
    return keyWindow->HandleInputMethod(param);
  const int32_t id = QVInputMethodEventParameter::EventIdOfRequestKind(param.kind);
  if (id != 0) {
    QVInputMethodEventParameter parameter(id);
    FillInputMethodParameter(parameter, param);
    QVEvent event;
    parameter.WriteToEvent(event);
    if (WantsKeyboardEvent(event)) {
      if (DispatchKeyboardEvent(event)) WriteInputMethodAnswer(param, QVInputMethodEventParameter(event));
      return;
    }
  }
  HandleInputMethod(param);
}

void QVWindow::SetInputMethodOpen(int32_t open) {
  if (!m_native) {
    m_pendingInputMethodOpen = open ? 1 : 0;
    return;
  }
  if (m_savedInputMethodOpen < 0) m_savedInputMethodOpen = NativeWindowIsImeOpen(m_native);
  NativeWindowSetImeOpen(m_native, open);
}

int32_t QVWindow::IsInputMethodOpen() const { return m_native ? NativeWindowIsImeOpen(m_native) : 0; }

void QVWindow::SetInputMethodNativeMode() {
  if (m_native)
    NativeWindowSetImeNativeMode(m_native);
  else
    m_pendingInputMethodNativeMode = 1;
}

void QVWindow::CompleteComposition() {
  if (m_native) NativeWindowCompleteComposition(m_native);
}

void QVWindow::HandleInputMethod(SNativeImeParam& param) {
  const int32_t id = QVInputMethodEventParameter::EventIdOfRequestKind(param.kind);
  if (id == 0 || !m_root) return;
  SNativeWindow* capture = GetCaptureWindowRecord();
  // No composition begins while another window holds the pointer.
  if (param.kind == 5 && capture && capture != m_native) {
    param.value = 0;
    return;
  }
  const QVView::Pointer target = KeyTarget();
  if (!target) return;
  QVInputMethodEventParameter parameter(id);
  FillInputMethodParameter(parameter, param);
  QVEvent event;
  parameter.WriteToEvent(event);
  try {
    target->DispatchEvent(event);
  } catch (...) {
    return;
  }
  WriteInputMethodAnswer(param, QVInputMethodEventParameter(event));
}

void QVWindow::OnGesture(SNativeGestureParam& param) {
  param.handled = 0;
  if (param.kind == 1) RaiseCaptureCount();
  if (param.kind == 2) LowerCaptureCount();
  const QVNamedIdentifier* id = GestureEventOf(param.kind);
  if (!m_root || !id) return;
  QVGestureEventParameter gesture(id->GetID());
  const SPointD start{static_cast<double>(param.startX), static_cast<double>(param.startY)};
  const SPointD current{static_cast<double>(param.x), static_cast<double>(param.y)};
  gesture.SetStartPosition(start);
  gesture.SetCurrentPosition(current);
  gesture.SetStartDistance(static_cast<double>(param.startArgument));
  gesture.SetCurrentDistance(static_cast<double>(param.argument));
  gesture.SetStartAngle(ArgumentToDegrees(param.startArgument));
  gesture.SetCurrentAngle(ArgumentToDegrees(param.argument));
  const int32_t blocking = QVWindowRegistry::GetBlockingState(*this);
  for (int32_t i = 0; i < 3; ++i) gesture.SetWindowStateFlag(i, blocking == i + 2 ? 1 : 0);
  QVView::Pointer target = m_root->GetGestureView();
  if (!target && QVGestureEventParameter::IsGestureBegin(id->GetID())) {
    const QVView::Pointer under = m_root->HitTestView(SPoint{param.x, param.y});
    target = QVView::FindGestureTarget(under, gesture.GetGroup(), blocking);
    // The root takes no gesture of its own: it only hands them on.
    if (target == m_root) target = nullptr;
  }
  if (!target) return;
  QVEvent event;
  gesture.WriteToEvent(event);
  try {
    m_root->DispatchEvent(event);
  } catch (...) {
    // A gesture a view fails on is lost; the window goes on.
  }
  param.handled = 1;
}

void QVWindow::OnDrop(SNativeDropParam& param) {
  param.chosenEffect = 0;
  if (!m_root || QVWindowRegistry::IsBelowModal(*this) || QVWindowRegistry::HasOpenPopup(*this) ||
      IsModalModeActive() || QVWindowRegistry::IsSystemDialogOpen())
    return;
  const int32_t id = QVDropTargetEventParameter::EventIdFromNativeKind(param.kind);
  if (id == 0) return;
  const QVNativeDropDataSource data(param.dataObject);
  QVDropTargetEventParameter drop(id);
  drop.SetNativeDropData(&data);
  const SPointD point{static_cast<double>(param.x), static_cast<double>(param.y)};
  drop.SetWindowPosition(point);
  drop.SetViewPosition(point);
  drop.SetButtons(param.buttons);
  drop.SetModifierKeys(static_cast<uint32_t>(param.modifiers) | GetVirtualModifierFlags());
  drop.SetAllowedEffects(param.allowedEffects);
  drop.SetEffect(0);
  drop.SetFromThisProgram(IsDragFromThisProcess(drop));
  QVEvent event;
  drop.WriteToEvent(event);
  try {
    if (m_root->DispatchEvent(event)) param.chosenEffect = QVDropTargetEventParameter(event).GetEffect();
  } catch (...) {
    // A target failing on a drop refuses it.
  }
}

}  // namespace Quivane
