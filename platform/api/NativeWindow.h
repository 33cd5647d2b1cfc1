#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "platform/api/NativeWindowRecords.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// One native top-level window, made by NativeWindowCreate and freed by NativeWindowDelete.
// The window procedure finds it by its handle from creation until destruction.
struct SNativeWindow {
  struct SModalLoop {
    int32_t done = 0;
    int32_t result = 0;
  };
  // The move and size loop the layer runs for a frameless window.
  struct SMoveLoop {
    // 0 when no loop runs (or a size loop of the keyboard has no edge yet); else caption 2
    // or an edge or corner 6 to 13.
    int32_t hitCode = 0;
    int32_t startX = 0;  // screen point where it began
    int32_t startY = 0;
    SRect startFrame;
  };

  // A child control or board inside the window, under its control id.
  struct SControl {
    int32_t enabled = 1;
    int32_t isBoard = 0;
    NativeWindow handle = 0;  // the control's own window; gone when its surface went
    uint64_t surface = 0;
    SRect rect;  // client coordinates
    bool visible = false;
  };

  SNativeWindowCallbacks callbacks;
  uint32_t level = 0;
  uint32_t flags = 0;
  uint32_t type = 0;
  uint32_t extendedFlags = 0;
  SNativeWindow* child = nullptr;
  SNativeWindow* parent = nullptr;
  void* ownerObject = nullptr;
  NativeWindow handle = 0;
  uint64_t surface = 0;
  int32_t updatedOnce = 0;
  int32_t destroying = 0;
  int32_t deleted = 0;
  int32_t pointerInside = 0;
  int32_t timerRunning = 0;
  SModalLoop* modalLoop = nullptr;
  int32_t minTrackSet = 0;
  int32_t minTrackWidth = 0;
  int32_t minTrackHeight = 0;
  int32_t maxTrackSet = 0;
  int32_t maxTrackWidth = 0;
  int32_t maxTrackHeight = 0;
  int32_t mouseTransparent = 0;
  int32_t showInProgress = 0;
  int32_t showValue = 0;
  QVString title;
  QVString secondText;
  int32_t paintedOnce = 0;
  SRect pendingPaint;  // merged exposures and invalidations, client coordinates
  SMoveLoop moveLoop;
  int32_t showState = 1;       // 1 normal, 2 minimised, 3 maximised
  int32_t maximizedBelow = 0;  // minimised from the maximised state: restoring maximises
  SRect restoredFrame;         // the frame a restore returns to
  uint64_t cursor = 0;         // the back end's cursor the owner set, 0 for the default
  std::map<uint32_t, SControl> controls;
  int32_t controlsDisabled = 0;  // every board is disabled while set
  // A tool-tip tool: its client rectangle and its text, null until first asked.
  struct SToolTip {
    SRect rect;
    std::shared_ptr<QVString> text;
  };
  std::map<uint32_t, SToolTip> toolTips;
};

// Window flags and types the layer reads.
constexpr uint32_t kWindowFlagFramed = 0x1;
constexpr uint32_t kWindowFlagLayered = 0x80;
constexpr uint32_t kWindowTypeApplication = 2;
constexpr uint32_t kWindowTypeMainFrame = 7;
constexpr uint32_t kTopLevel = 6;

// Windowing of the process. Initialising is idempotent; it picks the back end and joins
// its events to the user-interface thread's loop. Throws QVException 1 without a back end.
void InitializeNativeWindowing();
void ShutdownNativeWindowing();

// Throws QVException: 1 for a failure of the system or a second application window, 2 for
// a request that breaks the window relations (the parent has a child, another level, or
// an application window with a parent).
SNativeWindow* NativeWindowCreate(const SNativeWindowCallbacks& callbacks, uint32_t level, uint32_t flags,
                                  uint32_t type, uint32_t extendedFlags, SNativeWindow* parent,
                                  void* ownerObject);
void NativeWindowDelete(SNativeWindow* window);
void NativeWindowDestroy(SNativeWindow* window, int32_t activateNext);
void NativeWindowReleaseRelations(SNativeWindow* window, int32_t activateNext);
void NativeWindowRaiseLevel(SNativeWindow* window);
void NativeWindowResetLevel(SNativeWindow* window);

// The record a handle belongs to, or null once the window is gone or its record detached.
SNativeWindow* NativeWindowFromHandle(NativeWindow handle);

}  // namespace Quivane::Legacy

namespace Quivane::Legacy {

// The key and pointer state of the process as seen by a window; 0 (and the point (0, 0))
// for a null record or one without a window. The position is in client coordinates; the
// buttons are 1 left, 2 right, 4 middle, 8 first extra, 0x10 second extra.
int NativeWindowIsKeyDown(SNativeWindow* window, int32_t keyCode);
int32_t NativeWindowGetLastMousePosition(SNativeWindow* window, int32_t& x, int32_t& y);
uint32_t NativeWindowGetMouseButtons(SNativeWindow* window);

}  // namespace Quivane::Legacy
