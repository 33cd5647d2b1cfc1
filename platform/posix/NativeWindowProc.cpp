#include <algorithm>
#include <chrono>

#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/NativeKeyRecord.h"
#include "platform/posix/NativeWindowMoveLoop.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane::Legacy {

namespace {

constexpr int32_t kHitClient = 1;
constexpr int32_t kHitTransparent = 17;

int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int32_t ModifiersFromPointer(uint64_t w) {
  return ((w & kPointerAlt) ? 1 : 0) | ((w & kPointerShift) ? 2 : 0) | ((w & kPointerControl) ? 4 : 0);
}

int32_t MouseKind(uint32_t message) {
  switch (message) {
    case kMessageMouseMove:
      return 1;
    case kMessageMouseLeave:
      return 3;
    case kMessageLeftDown:
      return 4;
    case kMessageLeftDouble:
      return 5;
    case kMessageLeftUp:
      return 6;
    case kMessageRightDown:
      return 7;
    case kMessageRightDouble:
      return 8;
    case kMessageRightUp:
      return 9;
    case kMessageMiddleDown:
    case kMessageExtraDown:
      return 10;
    case kMessageMiddleDouble:
    case kMessageExtraDouble:
      return 11;
    case kMessageMiddleUp:
    case kMessageExtraUp:
      return 12;
    case kMessageWheel:
      return 13;
    default:
      return 0;
  }
}

// Downs and double clicks of any button.
bool IsPressKind(int32_t kind) {
  return kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 10 || kind == 11;
}

// What the owner of a frameless window says lies at a client point: the system draws no
// frame, so anything else is client area. The window may be gone afterwards.
int32_t AskHitTest(SNativeWindow* w, int32_t x, int32_t y) {
  if (w->mouseTransparent) return kHitTransparent;
  if ((w->flags & kWindowFlagFramed) || !w->callbacks.OnHitTest) return kHitClient;
  SNativeHitTestParam hit;
  hit.x = x;
  hit.y = y;
  hit.defaultCode = kHitClient;
  CallGuarded(w->callbacks.OnHitTest, w, &hit);
  return hit.code;
}

// A left press on a frameless window asks the owner what was hit; a caption or an edge
// starts the layer's own move and size loop instead of a client press.
bool PressStartsMoveLoop(SNativeWindow* w, const SNativeMessage& m) {
  if ((w->flags & kWindowFlagFramed) || !w->callbacks.OnHitTest || w->mouseTransparent) return false;
  NativeWindow handle = w->handle;
  int32_t code = AskHitTest(w, UnpackWord(m.lParam, 0), UnpackWord(m.lParam, 1));
  if (!(w = NativeWindowFromHandle(handle))) return true;
  if (code != kHitCaption && (code < kHitTop || code > kHitBottomRight)) return false;
  // A press on the frame ends keyboard navigation of the menu as a press in the client does.
  QVNativeApplication::ClearMenuKeyArmed(QVNativeApplication::Get());
  StartMoveLoop(w, code, UnpackWord(m.lParam, 2), UnpackWord(m.lParam, 3));
  return true;
}

// Before each move without a capture the window's cursor is chosen again: the wait cursor
// while busy, else the owner's answer to mouse kind 15.
void SetCursorForMove(SNativeWindow* w, const SNativeMessage& m) {
  if (WindowingState().busyShown) return WindowingState().backEnd->SetSurfaceCursor(w->surface, WaitCursor());
  if (!w->callbacks.OnMouse) return;
  NativeWindow handle = w->handle;
  SNativeMouseParam param;
  param.kind = 15;
  param.x = UnpackWord(m.lParam, 0);
  param.y = UnpackWord(m.lParam, 1);
  param.buttons = PointerButtons(m.wParam);
  param.hitCode = AskHitTest(w, param.x, param.y);
  param.xD = param.x;
  param.yD = param.y;
  if ((w = NativeWindowFromHandle(handle)) != nullptr) CallGuarded(w->callbacks.OnMouse, w, &param);
}

// The capture went elsewhere: mouse kind 14 at the pointer's place.
void HandleCaptureChanged(SNativeWindow* w) {
  if (!w->callbacks.OnMouse) return;
  int32_t x = 0, y = 0;
  uint64_t held = 0;
  WindowingState().backEnd->GetPointerState(x, y, held);
  SNativeMouseParam param;
  param.kind = 14;
  NativeWindowScreenToClient(w, param.x, param.y, x, y);
  param.buttons = PointerButtons(held);
  param.hitCode = 15;
  param.xD = param.x;
  param.yD = param.y;
  CallGuarded(w->callbacks.OnMouse, w, &param);
}

void HandlePointer(SNativeWindow* w, const SNativeMessage& m) {
  NativeWindow handle = w->handle;
  if (w->moveLoop.hitCode) {
    if (m.message == kMessageMouseMove)
      StepMoveLoop(handle, UnpackWord(m.lParam, 2), UnpackWord(m.lParam, 3));
    if (m.message == kMessageLeftUp) EndMoveLoop(handle);
    return;
  }
  if (m.message == kMessageLeftDown || m.message == kMessageRightDown || m.message == kMessageMiddleDown) {
    if (!NativeWindowIsActive(w)) NativeWindowActivate(w);
    if (!(w = NativeWindowFromHandle(handle))) return;
  }
  if (m.message == kMessageLeftDown && PressStartsMoveLoop(w, m)) return;
  if (m.message == kMessageMouseMove && !WindowingState().captureWindow) {
    SetCursorForMove(w, m);
    if (!(w = NativeWindowFromHandle(handle))) return;
  }
  if (!(w = NativeWindowFromHandle(handle)) || !w->callbacks.OnMouse) return;
  SNativeMouseParam param;
  param.x = UnpackWord(m.lParam, 0);
  param.y = UnpackWord(m.lParam, 1);
  param.buttons = PointerButtons(m.wParam);
  param.modifiers = ModifiersFromPointer(m.wParam);
  if (m.message == kMessageWheel) {
    int32_t& remainder = WindowingState().wheelRemainder;
    param.wheel = static_cast<int16_t>(static_cast<uint16_t>(m.wParam >> 16));
    remainder += param.wheel;
    param.notches = remainder / 120;
    remainder -= param.notches * 120;
    if (!w->pointerInside) return;  // the wheel reaches only a window the pointer is in
  }
  param.hitCode = 15;
  param.pressure = 1.0;
  param.time = NowMilliseconds();
  param.altitude = 90;
  param.cursorType = 1;
  param.xD = param.x;
  param.yD = param.y;
  param.smoothedPressure = 1.0;
  if (m.message == kMessageMouseLeave) {
    if (!w->pointerInside) return;
  } else if (!w->pointerInside) {
    w->pointerInside = 1;
    param.kind = 2;
    CallGuarded(w->callbacks.OnMouse, w, &param);
    if (!(w = NativeWindowFromHandle(handle))) return;
  }
  param.kind = MouseKind(m.message);
  if (m.message == kMessageMouseLeave) w->pointerInside = 0;
  if (IsPressKind(param.kind)) QVNativeApplication::ClearMenuKeyArmed(QVNativeApplication::Get());
  CallGuarded(w->callbacks.OnMouse, w, &param);
}

void HandleKey(SNativeWindow* w, const SNativeMessage& m) {
  if (!w->callbacks.OnKey) return;
  SNativeKeyParam param;
  if (m.message == kMessageSetFocus || m.message == kMessageKillFocus) {
    param.kind = m.message == kMessageSetFocus ? 4 : 5;
  } else {
    // The move loop takes the keys, as a system's own loop would; the ones released meanwhile
    // reach the application window as key-ups when it ends.
    if (w->moveLoop.hitCode) return;
    SNativeKeyRecord record = MakeNativeKeyRecord(m);
    if (record.kind == 0) return;
    param.kind = record.kind;
    param.keyCode = record.keyCode;
    param.character = record.character;
    param.repeat = record.repeat;
    param.scanCode = record.scanCode;
    param.extended = record.extended;
    param.context = record.context;
    param.previousState = record.previousState;
    param.transition = record.transition;
    param.modifiers = record.modifiers;
  }
  CallGuarded(w->callbacks.OnKey, w, &param);
}

void HandleClose(SNativeWindow* w) {
  NativeWindow handle = w->handle;
  SNativeCloseParam param;
  param.kind = SNativeCloseParam::kRequested;
  CallGuarded(w->callbacks.OnClose, w, &param);
  if (!param.proceed || !(w = NativeWindowFromHandle(handle))) return;
  if (handle == WindowingState().applicationWindow) {
    int32_t answer = 1;
    QVNativeApplication::QueryQuit(QVNativeApplication::Get(), answer);
    if (!answer) return;
  }
  NativeWindowDestroy(w, 1);
}

void NotifySized(SNativeWindow* w) {
  SRect frame = WindowingState().backEnd->GetSurfaceFrame(w->surface);
  SNativeMoveSizeParam param;
  param.kind = SNativeMoveSizeParam::kSized;
  param.showState = w->showState;
  if (w->showState != 2) {
    param.width = frame.right - frame.left;
    param.height = frame.bottom - frame.top;
  }
  NotifyMoveSize(w, param);
}

// The treatment of the system commands nobody refused, as the system gives it.
void Minimize(SNativeWindow* w) {
  if (w->showState == 2) return;
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  if (w->showState == 1) w->restoredFrame = backEnd.GetSurfaceFrame(w->surface);
  w->maximizedBelow = w->showState == 3;
  w->showState = 2;
  backEnd.MinimizeSurface(w->surface, true);
  NotifySized(w);
}

// A maximised window covers the work area of its screen; a frameless one leaves the
// bottom row free, so a panel that hides itself there can still be reached.
void Maximize(SNativeWindow* w) {
  if (w->showState == 3) return;
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  SRect frame = backEnd.GetSurfaceFrame(w->surface);
  if (w->showState == 1) w->restoredFrame = frame;
  if (w->showState == 2) backEnd.MinimizeSurface(w->surface, false);
  w->showState = 3;
  SRect work = NearestMonitor(w->restoredFrame).workArea;
  if (!(w->flags & kWindowFlagFramed)) --work.bottom;
  if (work == frame)
    NotifySized(w);
  else
    backEnd.SetSurfaceFrame(w->surface, work);
}

void Restore(SNativeWindow* w) {
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  if (w->showState == 2) {
    backEnd.MinimizeSurface(w->surface, false);
    w->showState = w->maximizedBelow ? 3 : 1;
    if (w->showState == 1) backEnd.SetSurfaceFrame(w->surface, w->restoredFrame);
    NotifySized(w);
  } else if (w->showState == 3) {
    w->showState = 1;
    backEnd.SetSurfaceFrame(w->surface, w->restoredFrame);
  }
}

int32_t SysCommandKind(uint64_t command) {
  switch (command) {
    case kSysCommandMinimize:
      return 1;
    case kSysCommandMaximize:
      return 2;
    case kSysCommandRestore:
      return 3;
    case kSysCommandClose:
      return 4;
    case kSysCommandMove:
      return 5;
    case kSysCommandSize:
      return 6;
    default:
      return 0;
  }
}

void HandleSysCommand(SNativeWindow* w, const SNativeMessage& m) {
  NativeWindow handle = w->handle;
  uint64_t command = m.wParam & 0xFFF0;
  int32_t kind = SysCommandKind(command);
  if (kind && w->callbacks.OnSysCommand) {
    SNativeSysCommandParam param{kind, 0, static_cast<int32_t>(command), UnpackWord(m.lParam, 2),
                                 UnpackWord(m.lParam, 3)};
    CallGuarded(w->callbacks.OnSysCommand, w, &param);
    if (param.refuse || !(w = NativeWindowFromHandle(handle))) return;
  }
  switch (command) {
    case kSysCommandMinimize:
      return Minimize(w);
    case kSysCommandMaximize:
      return Maximize(w);
    case kSysCommandRestore:
      return Restore(w);
    case kSysCommandClose:
      return HandleClose(w);
    case kSysCommandMove:
    case kSysCommandSize:
      return RunKeyboardMoveLoop(w, command == kSysCommandSize);
    default:
      return;
  }
}

// The application's activation follows the keyboard focus entering or leaving its windows.
void HandleActivateApp(bool active) {
  SNativeWindowingState& state = WindowingState();
  if (active == state.applicationActive) return;
  state.applicationActive = active;
  // Keys held when the focus went to another program go up unseen.
  if (!active) ReleaseHeldKeys();
  QVNativeApplication::NotifyState(QVNativeApplication::Get(), 1, active ? 1 : 0,
                                   state.applicationShown ? 1 : 0);
}

void NotifyApplicationShown(NativeWindow handle, bool visible) {
  SNativeWindowingState& state = WindowingState();
  if (handle != state.applicationWindow || visible == state.applicationShown) return;
  state.applicationShown = visible;
  QVNativeApplication::NotifyState(QVNativeApplication::Get(), 2, state.applicationActive ? 1 : 0,
                                   visible ? 1 : 0);
}

// Changes of the screens, devices and clipboard concern the application, not the window
// that happened to receive them.
void HandleSystemChange(const SNativeMessage& m) {
  QVNativeApplication* application = QVNativeApplication::Get();
  std::vector<std::shared_ptr<void>> objects;
  switch (m.message) {
    case kMessageDisplayChange:
      if (m.lParam == 1)
        return QVNativeApplication::NotifyDisplay(application, 1, static_cast<int32_t>(m.wParam & 0xFFFF),
                                                  static_cast<int32_t>(m.wParam >> 16 & 0xFFFF),
                                                  static_cast<int32_t>(m.wParam >> 32 & 0xFF));
      return QVNativeApplication::NotifyDisplay(application, 2, 0, 0, 0);
    case kMessageDeviceChange:
      return QVNativeApplication::NotifyDevice(application, 1);
    case kMessageDestroyClipboard:
      return QVNativeApplication::NotifyClipboard(application, 1, 0, objects);
    default:
      return QVNativeApplication::NotifyClipboard(application, 2, 0, objects);
  }
}

void HandlePaint(SNativeWindow* w) {
  SNativePaintParam param;
  param.paintRect = w->pendingPaint;
  param.window = w;
  w->pendingPaint = {};
  CallGuarded(w->callbacks.OnPaint, w, &param);
}

void Dispatch(SNativeWindow* w, const SNativeMessage& m) {
  NativeWindow handle = w->handle;
  switch (m.message) {
    case kMessageDestroy: {
      w->destroying = 1;
      if (w->parent) w->parent->child = nullptr;
      w->parent = nullptr;
      SNativeCloseParam param;
      param.kind = SNativeCloseParam::kDestroyed;
      CallGuarded(w->callbacks.OnClose, w, &param);
      return;
    }
    case kMessageClose:
      return HandleClose(w);
    case kMessageSysCommand:
      return HandleSysCommand(w, m);
    case kMessageCaptureChanged:
      return HandleCaptureChanged(w);
    case kMessageActivateApp:
      return HandleActivateApp(m.wParam != 0);
    case kMessageDisplayChange:
    case kMessageDeviceChange:
    case kMessageDestroyClipboard:
    case kMessageDrawClipboard:
      return HandleSystemChange(m);
    case kMessageShowWindow: {
      ++w->showInProgress;
      w->showValue = m.wParam != 0;
      SNativeShowActivateParam param{2, NativeWindowIsActive(w) ? 1 : 0, m.wParam != 0 ? 1 : 0};
      CallGuarded(w->callbacks.OnShowActivate, w, &param);
      if ((w = NativeWindowFromHandle(handle)) != nullptr) --w->showInProgress;
      return NotifyApplicationShown(handle, m.wParam != 0);
    }
    case kMessageMove: {
      SNativeMoveSizeParam param;
      param.kind = SNativeMoveSizeParam::kMoved;
      param.showState = w->showState;
      param.x = UnpackWord(m.lParam, 0);
      param.y = UnpackWord(m.lParam, 1);
      return NotifyMoveSize(w, param);
    }
    case kMessageSize: {
      SNativeMoveSizeParam param;
      param.kind = SNativeMoveSizeParam::kSized;
      param.showState = w->showState;
      param.width = static_cast<uint16_t>(m.lParam);
      param.height = static_cast<uint16_t>(m.lParam >> 16);
      return NotifyMoveSize(w, param);
    }
    case kMessageExpose:
      return NativeWindowAddPendingPaint(w, SRect{UnpackWord(m.lParam, 0), UnpackWord(m.lParam, 1),
                                                  UnpackWord(m.lParam, 2), UnpackWord(m.lParam, 3)});
    case kMessagePaint:
      return HandlePaint(w);
    case kMessageTimer: {
      SNativeTimerParam param{1, NowMilliseconds()};
      return CallGuarded(w->callbacks.OnTimer, w, &param);
    }
    case kMessageWindowPostedCall:
      if (m.wParam != 0) CallGuarded(w->callbacks.OnPostedCall, w, m.wParam);
      return;
    case kMessageSetFocus:
    case kMessageKillFocus:
    case kMessageKeyDown:
    case kMessageKeyUp:
    case kMessageChar:
    case kMessageSysKeyDown:
    case kMessageSysKeyUp:
    case kMessageSysChar:
      return HandleKey(w, m);
    default:
      if (MouseKind(m.message) == 0) return;
      if (QVToolTipControl* toolTip = WindowingState().toolTip.get()) toolTip->Relay(w, m);
      HandlePointer(w, m);
  }
}

}  // namespace

int64_t NativeWindowProc(const SNativeMessage& message) {
  SNativeWindow* record = NativeWindowFromHandle(message.window);
  if (!record) return 0;
  try {
    Dispatch(record, message);
  } catch (...) {
    // No failure of a callback or of the layer leaves the window procedure.
  }
  return 0;
}

}  // namespace Quivane::Legacy
