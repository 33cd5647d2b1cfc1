#include "platform/api/NativeWindowOperations.h"

#include <chrono>
#include <cmath>

#include "platform/api/NativeWindowMessages.h"
#include "platform/api/QVNativeCursor.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

bool Live(const SNativeWindow* window) { return window && window->handle; }
QVWindowBackEnd& BackEnd() { return *WindowingState().backEnd; }

bool IsEmpty(const SRect& r) { return r.left >= r.right || r.top >= r.bottom; }

SRect Union(const SRect& a, const SRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return SRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

void NotifyActivation(NativeWindow handle, int32_t active) {
  SNativeWindow* record = NativeWindowFromHandle(handle);
  if (!record || !record->callbacks.OnShowActivate) return;
  SNativeShowActivateParam param{1, active, BackEnd().IsSurfaceVisible(record->surface) ? 1 : 0};
  CallGuarded(record->callbacks.OnShowActivate, record, &param);
}

}  // namespace

void NativeWindowAddPendingPaint(SNativeWindow* window, const SRect& rect) {
  window->pendingPaint = Union(window->pendingPaint, rect);
}

void NativeWindowClose(SNativeWindow* window) {
  if (Live(window)) QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessageClose, 0, 0});
}

void NativeWindowShow(SNativeWindow* window, int32_t show) {
  if (!Live(window)) return;
  NativeWindow handle = window->handle;
  QVNativeWindowTable::Dispatch(SNativeMessage{handle, kMessageShowWindow, show ? 1u : 0u, 0});
  window = NativeWindowFromHandle(handle);
  if (!window) return;
  BackEnd().ShowSurface(window->surface, show != 0);
  if (show && !window->updatedOnce) {
    window->updatedOnce = 1;
    SRect client;
    NativeWindowGetClientRect(window, client);
    NativeWindowAddPendingPaint(window, client);
    NativeWindowUpdate(window);
  }
}

void NativeWindowMinimize(SNativeWindow* window) {
  if (Live(window))
    QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessageSysCommand, kSysCommandMinimize, 0});
}

void NativeWindowMaximize(SNativeWindow* window) {
  if (Live(window))
    QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessageSysCommand, kSysCommandMaximize, 0});
}

void NativeWindowRestore(SNativeWindow* window) {
  if (Live(window))
    QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessageSysCommand, kSysCommandRestore, 0});
}

bool NativeWindowIsMinimized(SNativeWindow* window) { return Live(window) && window->showState == 2; }
bool NativeWindowIsMaximized(SNativeWindow* window) { return Live(window) && window->showState == 3; }

void NativeWindowSetRestoredFrame(SNativeWindow* window, const SRect& frame) {
  if (!Live(window)) return;
  if (window->showState == 1)
    BackEnd().SetSurfaceFrame(window->surface, frame);
  else
    window->restoredFrame = frame;
}

void NativeWindowGetRestoredFrame(SNativeWindow* window, SRect& frame) {
  if (!Live(window))
    frame = {};
  else
    frame = window->showState == 1 ? BackEnd().GetSurfaceFrame(window->surface) : window->restoredFrame;
}

bool NativeWindowIsVisible(SNativeWindow* window) {
  if (!Live(window)) return false;
  if (window->showInProgress) return window->showValue != 0;
  return BackEnd().IsSurfaceVisible(window->surface);
}

bool NativeWindowIsActive(SNativeWindow* window) {
  return Live(window) && WindowingState().activeWindow == window->handle;
}

void NativeWindowActivate(SNativeWindow* window) {
  if (!Live(window)) return;
  SNativeWindowingState& state = WindowingState();
  NativeWindowRaiseLevel(window);
  if (state.activeWindow == window->handle) return;
  NativeWindow previous = state.activeWindow;
  NativeWindow handle = window->handle;
  state.activeWindow = handle;
  BackEnd().SetInputFocus(window->surface);
  if (previous) NotifyActivation(previous, 0);
  NotifyActivation(handle, 1);
}

void NativeWindowBringToFront(SNativeWindow* window) { NativeWindowActivate(window); }

void NativeWindowSetTitle(SNativeWindow* window, const QVString& title) {
  if (!Live(window)) return;
  window->title = title;
  if (window->type != kWindowTypeApplication) BackEnd().SetSurfaceTitle(window->surface, title);
}

void NativeWindowGetTitle(SNativeWindow* window, QVString& title) {
  if (Live(window)) title = window->title;
}

void NativeWindowSetSecondText(SNativeWindow* window, const QVString& text) {
  if (Live(window)) window->secondText = text;
}

void NativeWindowSetFrame(SNativeWindow* window, const SRect& frame) {
  if (Live(window)) BackEnd().SetSurfaceFrame(window->surface, frame);
}

void NativeWindowGetFrame(SNativeWindow* window, SRect& frame) {
  frame = Live(window) ? BackEnd().GetSurfaceFrame(window->surface) : SRect{};
}

void NativeWindowGetClientRect(SNativeWindow* window, SRect& rect) {
  SRect frame;
  NativeWindowGetFrame(window, frame);
  rect = SRect{0, 0, frame.right - frame.left, frame.bottom - frame.top};
}

void NativeWindowSetMinTrackSize(SNativeWindow* window, int32_t width, int32_t height) {
  if (!window) return;
  window->minTrackSet = 1;
  window->minTrackWidth = width;
  window->minTrackHeight = height;
}

void NativeWindowSetMaxTrackSize(SNativeWindow* window, int32_t width, int32_t height) {
  if (!window) return;
  window->maxTrackSet = 1;
  window->maxTrackWidth = width;
  window->maxTrackHeight = height;
}

void NativeWindowSetMouseTransparent(SNativeWindow* window, int32_t value) {
  if (window) window->mouseTransparent = value;
}

void NativeWindowInvalidateRect(SNativeWindow* window, const SRect& rect) {
  if (Live(window) && !IsEmpty(rect)) NativeWindowAddPendingPaint(window, rect);
}

void NativeWindowUpdate(SNativeWindow* window) {
  if (Live(window) && !IsEmpty(window->pendingPaint))
    QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessagePaint, 0, 0});
}

void NativeWindowSetCursor(SNativeWindow* window, const QVNativeCursor* cursor) {
  if (!Live(window)) return;
  window->cursor = QVNativeCursor::GetHandle(cursor);
  if (!WindowingState().busyShown) BackEnd().SetSurfaceCursor(window->surface, window->cursor);
}

SNativeWindow* NativeWindowGetChild(SNativeWindow* window) { return window ? window->child : nullptr; }
SNativeWindow* NativeWindowGetParent(SNativeWindow* window) { return window ? window->parent : nullptr; }
void* NativeWindowGetOwner(SNativeWindow* window) { return window ? window->ownerObject : nullptr; }
uint32_t NativeWindowGetFlags(SNativeWindow* window) { return window ? window->flags : 0; }
uint32_t NativeWindowGetLevel(SNativeWindow* window) { return window ? window->level : 0; }
uint32_t NativeWindowGetType(SNativeWindow* window) { return window ? window->type : 0; }
uint32_t NativeWindowGetExtendedFlags(SNativeWindow* window) { return window ? window->extendedFlags : 0; }
bool NativeWindowHasHandle(SNativeWindow* window) { return Live(window); }

int32_t NativeWindowClientToScreen(SNativeWindow* window, int32_t& outX, int32_t& outY, int32_t x,
                                   int32_t y) {
  if (!Live(window)) return 0;
  SRect frame = BackEnd().GetSurfaceFrame(window->surface);
  outX = x + frame.left;
  outY = y + frame.top;
  return 1;
}

int32_t NativeWindowScreenToClient(SNativeWindow* window, int32_t& outX, int32_t& outY, int32_t x,
                                   int32_t y) {
  if (!Live(window)) return 0;
  SRect frame = BackEnd().GetSurfaceFrame(window->surface);
  outX = x - frame.left;
  outY = y - frame.top;
  return 1;
}

int32_t NativeWindowClientToScreenD(SNativeWindow* window, double& outX, double& outY, double x, double y) {
  int32_t originX = 0, originY = 0;
  if (!NativeWindowClientToScreen(window, originX, originY, 0, 0)) return 0;
  outX = x + originX;
  outY = y + originY;
  return 1;
}

int32_t NativeWindowScreenToClientD(SNativeWindow* window, double& outX, double& outY, double x, double y) {
  int32_t originX = 0, originY = 0;
  if (!NativeWindowScreenToClient(window, originX, originY, 0, 0)) return 0;
  outX = x + originX;
  outY = y + originY;
  return 1;
}

void FrameFromClientForFlags(SRect& out, const SRect& client, uint32_t, uint32_t) { out = client; }

void ClientFromFrameForFlags(SRect& out, const SRect& frame, uint32_t, uint32_t) { out = frame; }

int32_t NativeWindowSetFocus(SNativeWindow* window) {
  if (!Live(window)) return 0;
  BackEnd().SetInputFocus(window->surface);
  return 1;
}

bool NativeWindowHasFocus(SNativeWindow* window) {
  return Live(window) && BackEnd().GetFocusSurface() == window->surface;
}

void NativeWindowSetImeOpen(SNativeWindow* window, int32_t open) {
  if (Live(window)) BackEnd().SetInputMethodOpen(window->surface, open != 0);
}

int32_t NativeWindowIsImeOpen(SNativeWindow* window) {
  return Live(window) && BackEnd().IsInputMethodOpen(window->surface) ? 1 : 0;
}

void NativeWindowSetImeNativeMode(SNativeWindow* window) {
  if (Live(window)) BackEnd().SetInputMethodNativeMode(window->surface);
}

void NativeWindowCompleteComposition(SNativeWindow* window) {
  if (!Live(window) || !window->callbacks.OnInputMethod) return;
  const NativeWindow handle = window->handle;
  SNativeImeParam param;
  param.kind = 6;
  CallGuarded(window->callbacks.OnInputMethod, window, &param);
  // The callback may have destroyed the window.
  if (param.value != 0 && (window = NativeWindowFromHandle(handle)))
    BackEnd().CompleteComposition(window->surface);
}

SNativeWindow* GetFocusWindowRecord() {
  SNativeWindowingState& state = WindowingState();
  if (!state.backEnd) return nullptr;
  const uint64_t surface = state.backEnd->GetFocusSurface();
  if (!surface) return nullptr;
  for (auto& [handle, entry] : state.handles)
    if (entry.surface == surface) return entry.record;
  return nullptr;
}

int32_t NativeWindowSetCapture(SNativeWindow* window) {
  if (!Live(window)) return 0;
  SNativeWindowingState& state = WindowingState();
  NativeWindow previous = state.captureWindow;
  state.captureWindow = window->handle;
  BackEnd().GrabPointer(window->surface, true);
  if (previous && previous != window->handle)
    QVNativeWindowTable::Dispatch(SNativeMessage{previous, kMessageCaptureChanged, 0, 0});
  return 1;
}

void NativeWindowReleaseCapture(SNativeWindow* window) {
  if (!Live(window) || WindowingState().captureWindow != window->handle) return;
  WindowingState().captureWindow = 0;
  BackEnd().GrabPointer(window->surface, false);
  QVNativeWindowTable::Dispatch(SNativeMessage{window->handle, kMessageCaptureChanged, 0, 0});
}

bool NativeWindowHasCapture(SNativeWindow* window) {
  return Live(window) && WindowingState().captureWindow == window->handle;
}

SNativeWindow* GetCaptureWindowRecord() { return NativeWindowFromHandle(WindowingState().captureWindow); }

int32_t NativeWindowSetTimer(SNativeWindow* window, double seconds) {
  if (!Live(window) || !(seconds >= 0)) return 0;
  auto period = std::chrono::milliseconds(static_cast<int64_t>(std::llround(seconds * 1000.0)));
  QVMessageQueue::ForCurrentThread()->SetTimer(window->handle, 1, period);
  window->timerRunning = 1;
  return 1;
}

void NativeWindowKillTimer(SNativeWindow* window) {
  if (!Live(window) || !window->timerRunning) return;
  QVMessageQueue::ForCurrentThread()->KillTimer(window->handle, 1);
  window->timerRunning = 0;
}

bool NativeWindowIsTimerRunning(SNativeWindow* window) { return Live(window) && window->timerRunning; }

int32_t NativeWindowPostCall(SNativeWindow* window, uint64_t value) {
  if (!Live(window) || window->destroying) return 0;
  return QVNativeWindowTable::Post(SNativeMessage{window->handle, kMessageWindowPostedCall, value, 0}) ? 1
                                                                                                       : 0;
}

int32_t NativeWindowRunModalLoop(SNativeWindow* window) {
  if (!Live(window) || window->modalLoop) return 0;
  SNativeWindow::SModalLoop loop;
  window->modalLoop = &loop;
  NativeWindow handle = window->handle;
  try {
    if (QVNativeApplication::RunNestedLoop(QVNativeApplication::Get(), loop.done) == 2)
      QVMessageQueue::ForCurrentThread()->PostQuit(QVNativeApplication::GetExitCode());
  } catch (...) {
  }
  // The window may have gone while the loop ran; its destruction let go of the loop.
  if (SNativeWindow* still = NativeWindowFromHandle(handle)) still->modalLoop = nullptr;
  return loop.result;
}

void NativeWindowEndModalLoop(SNativeWindow* window, int32_t result) {
  if (!Live(window) || !window->modalLoop || window->modalLoop->done) return;
  window->modalLoop->done = 1;
  window->modalLoop->result = result;
}

bool NativeWindowIsInModalLoop(SNativeWindow* window) { return Live(window) && window->modalLoop; }

SNativeWindow* WindowRecordFromPoint(int32_t x, int32_t y) {
  SNativeWindowingState& state = WindowingState();
  if (!state.backEnd) return nullptr;
  uint64_t surface = state.backEnd->GetSurfaceAt(x, y);
  if (!surface) return nullptr;
  for (auto& [handle, entry] : state.handles)
    if (entry.surface == surface) return entry.record;
  return nullptr;
}

void NativeWindowRefreshCursor(SNativeWindow* window, const SRect& rect) {
  if (!Live(window) || !window->callbacks.OnMouse) return;
  SNativeWindowingState& state = WindowingState();
  int32_t x = 0, y = 0;
  uint64_t held = 0;
  BackEnd().GetPointerState(x, y, held);
  if (BackEnd().GetSurfaceAt(x, y) != window->surface) return;
  SNativeMouseParam param;
  NativeWindowScreenToClient(window, param.x, param.y, x, y);
  bool inside = param.x >= rect.left && param.x < rect.right && param.y >= rect.top && param.y < rect.bottom;
  if (!(state.captureWindow == 0 && inside) && state.captureWindow != window->handle) return;
  param.kind = 15;
  param.hitCode = 1;
  param.buttons = PointerButtons(held);
  param.pressure = 1.0;
  param.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
  param.altitude = 90;
  param.cursorType = 1;
  param.xD = param.x;
  param.yD = param.y;
  param.smoothedPressure = 1.0;
  CallGuarded(window->callbacks.OnMouse, window, &param);
}

uint64_t WaitCursor() {
  SNativeWindowingState& state = WindowingState();
  if (!state.waitCursor && state.backEnd) state.waitCursor = state.backEnd->CreateSystemCursor(10);
  return state.waitCursor;
}

void ApplyBusyCursor() {
  SNativeWindowingState& state = WindowingState();
  if (!state.backEnd) return;
  bool busy = state.busyCount.load() > 0;
  if (busy == state.busyShown) return;
  state.busyShown = busy;
  SNativeWindow* target = GetCaptureWindowRecord();
  if (!target) {
    int32_t x = 0, y = 0;
    uint64_t held = 0;
    state.backEnd->GetPointerState(x, y, held);
    target = WindowRecordFromPoint(x, y);
  }
  if (busy) {
    if (target) state.backEnd->SetSurfaceCursor(target->surface, WaitCursor());
    return;
  }
  // Every window the pointer crossed while busy shows the wait cursor: each gets its own back.
  for (auto& [handle, entry] : state.handles)
    if (entry.record) state.backEnd->SetSurfaceCursor(entry.surface, entry.record->cursor);
  if (target) {
    SRect client;
    NativeWindowGetClientRect(target, client);
    NativeWindowRefreshCursor(target, client);
  }
}

namespace {

void RequestBusyCursor() {
  SNativeWindowingState& state = WindowingState();
  if (QVMessageQueue::CurrentThreadId() == state.interfaceThread)
    ApplyBusyCursor();
  else if (state.serviceWindow)
    QVNativeWindowTable::Post(SNativeMessage{state.serviceWindow, kMessageBusyCursor, 0, 0});
}

}  // namespace

void BeginBusyCursor() {
  if (WindowingState().busyCount.fetch_add(1) == 0) RequestBusyCursor();
}

void EndBusyCursor() {
  if (WindowingState().busyCount.fetch_sub(1) == 1) RequestBusyCursor();
}

SNativeWindow* GetApplicationWindowRecord() {
  return NativeWindowFromHandle(WindowingState().applicationWindow);
}

}  // namespace Quivane::Legacy
