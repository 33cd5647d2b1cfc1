#pragma once

#include <cstdint>

#include "platform/api/NativeWindow.h"

namespace Quivane::Legacy {

// The move and size loop the layer runs itself: a frameless window has no frame for the
// system to drag, and a window moved from the keyboard answers the arrow keys.
// Framework hit codes name what moves: 2 the caption (the whole window), 6 to 13 an edge
// or a corner.
constexpr int32_t kHitCaption = 2;
constexpr int32_t kHitTop = 6;
constexpr int32_t kHitTopLeft = 7;
constexpr int32_t kHitTopRight = 8;
constexpr int32_t kHitLeft = 9;
constexpr int32_t kHitRight = 10;
constexpr int32_t kHitBottom = 11;
constexpr int32_t kHitBottomLeft = 12;
constexpr int32_t kHitBottomRight = 13;

// Points a window moves or an edge goes per arrow key.
constexpr int32_t kKeyboardStep = 8;

void NotifyMoveSize(SNativeWindow* window, SNativeMoveSizeParam& param);

// Entering grabs the pointer, takes the key snapshot and tells the owner; each step puts
// the frame at the start frame moved by the pointer's way from the start point, as the
// owner may rewrite it; leaving releases the grab, sends key-ups for keys that went up
// meanwhile and tells the owner. The window may be gone after any of them.
void StartMoveLoop(SNativeWindow* window, int32_t hitCode, int32_t screenX, int32_t screenY);
void StepMoveLoop(NativeWindow handle, int32_t screenX, int32_t screenY);
void EndMoveLoop(NativeWindow handle);

// The loop of a move or size system command: runs until Return or a press keeps the frame
// or Escape puts the start frame back. Arrows move the window, or for a size first pick
// an edge, then a corner with an arrow across it, then move what they picked. Other input
// waits; everything else is served meanwhile. Ends also when the window goes or the
// thread is asked to quit (the request is kept for the outer loop).
void RunKeyboardMoveLoop(SNativeWindow* window, bool sizing);

}  // namespace Quivane::Legacy
