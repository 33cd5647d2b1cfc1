#include "foundation/services/KeyCodeTable.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/HeldKeys.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/NativeWindowState.h"

namespace Quivane::Legacy {

namespace {

bool Live(const SNativeWindow* window) { return window && window->handle; }

// Keys that went up unseen (focus lost, a move loop) reach the application window.
void SendKeyUpToApplicationWindow(int32_t keyCode) {
  SNativeWindow* application = GetApplicationWindowRecord();
  if (!Live(application) || !application->callbacks.OnKey) return;
  SNativeKeyParam param;
  param.kind = 2;
  param.keyCode = keyCode;
  param.repeat = 1;
  CallGuarded(application->callbacks.OnKey, application, &param);
}

// The window the pointer is in picks its cursor again for the pointer where it is.
void AskCursorUnderPointer() {
  for (auto& [handle, entry] : WindowingState().handles) {
    SNativeWindow* window = entry.record;
    if (!window || window->destroying || !window->pointerInside || !window->callbacks.OnMouse) continue;
    SNativeMouseParam param;
    param.kind = 15;
    NativeWindowGetLastMousePosition(window, param.x, param.y);
    param.buttons = static_cast<int32_t>(GetMouseButtons());
    param.hitCode = 1;
    param.xD = param.x;
    param.yD = param.y;
    CallGuarded(window->callbacks.OnMouse, window, &param);
    return;
  }
}

}  // namespace

void InstallKeyLayer(int32_t pointerX, int32_t pointerY) {
  InitializeKeyStates(pointerX, pointerY);
  SetKeyUpSink(&SendKeyUpToApplicationWindow);
  SetCursorRefresher(&AskCursorUnderPointer);
}

void RemoveKeyLayer() {
  SetCursorRefresher(nullptr);
  SetKeyUpSink(nullptr);
  ShutdownKeyStates();
}

int NativeWindowIsKeyDown(SNativeWindow* window, int32_t keyCode) {
  return Live(window) ? IsKeyDown(keyCode) : 0;
}

int32_t NativeWindowGetLastMousePosition(SNativeWindow* window, int32_t& x, int32_t& y) {
  x = y = 0;
  if (!Live(window)) return 0;
  int32_t screenX = 0, screenY = 0;
  GetLastMousePosition(screenX, screenY);
  return NativeWindowScreenToClient(window, x, y, screenX, screenY);
}

uint32_t NativeWindowGetMouseButtons(SNativeWindow* window) { return Live(window) ? GetMouseButtons() : 0; }

}  // namespace Quivane::Legacy
