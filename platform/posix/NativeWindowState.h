#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/api/NativeWindow.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVToolTipControl.h"
#include "platform/posix/QVWindowStacking.h"

namespace Quivane::Legacy {

// Process-wide state of the window layer; the user-interface thread alone touches it.
struct SNativeWindowingState {
  struct SHandle {
    SNativeWindow* record = nullptr;  // null once the record was detached or freed
    uint64_t surface = 0;
  };
  bool initialised = false;
  QVWindowBackEnd* backEnd = nullptr;
  std::unordered_map<NativeWindow, SHandle> handles;
  NativeWindow applicationWindow = 0;
  NativeWindow activeWindow = 0;
  NativeWindow captureWindow = 0;
  QVWindowStacking stacking;
  int32_t wheelRemainder = 0;
  bool applicationActive = false;  // one of the process's windows holds the keyboard focus
  bool applicationShown = false;   // the application window is shown
  // The busy cursor: the count changes on any thread; the rest belongs to the
  // user-interface thread, which the layer's own window reaches from the others.
  std::atomic<int32_t> busyCount{0};
  bool busyShown = false;
  uint64_t waitCursor = 0;
  NativeWindow serviceWindow = 0;
  uint32_t interfaceThread = 0;
  std::unique_ptr<QVToolTipControl> toolTip;  // made with the first tool
};

SNativeWindowingState& WindowingState();

// Applies the stacking list through the back end.
void ApplyStacking();
// Destroys the window behind a handle: the destroy notice to its record, then the
// surface and the handle. The record may be freed by its owner on the way.
void DestroyWindowHandle(NativeWindow handle);
// Merges a rectangle into the window's pending paint.
void NativeWindowAddPendingPaint(SNativeWindow* window, const SRect& rect);
// Joins the key state table to the windows (key-ups for the application window, the
// cursor asked again) when windowing starts, with the pointer's screen point; and parts them.
void InstallKeyLayer(int32_t pointerX, int32_t pointerY);
void RemoveKeyLayer();
// The window procedure of every native window.
int64_t NativeWindowProc(const SNativeMessage& message);
// Shows the cursor the busy count asks for now; on the user-interface thread.
void ApplyBusyCursor();
// The back end's wait cursor, made on first use.
uint64_t WaitCursor();

// Calls a callback of a record; an exception it throws ends here.
template <typename F, typename... A>
void CallGuarded(F function, A... arguments) {
  if (!function) return;
  try {
    function(arguments...);
  } catch (...) {
  }
}

}  // namespace Quivane::Legacy
