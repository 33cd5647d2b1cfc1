#include "platform/posix/NativeWindowMoveLoop.h"

#include <algorithm>

#include "platform/api/NativeWindowMessages.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

constexpr uint64_t kKeyReturn = 0x0D;
constexpr uint64_t kKeyEscape = 0x1B;
constexpr uint64_t kKeyLeft = 0x25;
constexpr uint64_t kKeyUp = 0x26;
constexpr uint64_t kKeyRight = 0x27;
constexpr uint64_t kKeyDown = 0x28;

// The edge the sizing record names for a framework hit code of an edge or corner.
int32_t SizingEdge(int32_t hitCode) {
  static constexpr int32_t kEdges[] = {1, 2, 3, 4, 5, 6, 7, 8};  // top, TL, TR, left, right, bottom, BL, BR
  static constexpr int32_t kHitOrder[] = {6, 7, 8, 9, 10, 11, 12, 13};
  for (int i = 0; i < 8; ++i)
    if (kHitOrder[i] == hitCode) return kEdges[i];
  return 0;
}

SRect MovedFrame(const SNativeWindow& w, int32_t dx, int32_t dy) {
  SRect r = w.moveLoop.startFrame;
  int32_t hit = w.moveLoop.hitCode;
  if (hit == kHitCaption) return SRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  if (hit == 6 || hit == 7 || hit == 8) r.top += dy;
  if (hit == 11 || hit == 12 || hit == 13) r.bottom += dy;
  if (hit == 7 || hit == 9 || hit == 12) r.left += dx;
  if (hit == 8 || hit == 10 || hit == 13) r.right += dx;
  return r;
}

void ClampToTrackSizes(const SNativeWindow& w, SRect& r) {
  int32_t hit = w.moveLoop.hitCode;
  bool movesLeft = hit == 7 || hit == 9 || hit == 12;
  bool movesTop = hit == 6 || hit == 7 || hit == 8;
  auto clamp = [](int32_t size, int32_t low, bool lowSet, int32_t high, bool highSet) {
    if (highSet) size = std::min(size, high);
    if (lowSet) size = std::max(size, low);
    return std::max(size, 1);
  };
  int32_t width = clamp(r.right - r.left, w.minTrackWidth, w.minTrackSet, w.maxTrackWidth, w.maxTrackSet);
  int32_t height = clamp(r.bottom - r.top, w.minTrackHeight, w.minTrackSet, w.maxTrackHeight, w.maxTrackSet);
  if (movesLeft)
    r.left = r.right - width;
  else
    r.right = r.left + width;
  if (movesTop)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
}

bool IsKeyMessage(uint32_t message) { return message >= kMessageKeyDown && message <= kMessageUniChar; }

bool IsPointerMessage(uint32_t message) {
  return (message >= kMessageMouseMove && message <= kMessageExtraDouble) || message == kMessageMouseLeave;
}

bool IsPress(uint32_t message) {
  return message == kMessageLeftDown || message == kMessageRightDown || message == kMessageMiddleDown ||
         message == kMessageExtraDown || message == kMessageLeftDouble || message == kMessageRightDouble ||
         message == kMessageMiddleDouble || message == kMessageExtraDouble;
}

// A size loop's first arrow picks the edge it points at; an arrow across that edge then
// makes it the corner between them. 0 when the arrow moves what is picked.
int32_t PickedEdge(int32_t hitCode, uint64_t key) {
  bool horizontal = key == kKeyLeft || key == kKeyRight;
  switch (hitCode) {
    case 0:
      return key == kKeyLeft ? kHitLeft : key == kKeyRight ? kHitRight : key == kKeyUp ? kHitTop : kHitBottom;
    case kHitTop:
      return horizontal ? (key == kKeyLeft ? kHitTopLeft : kHitTopRight) : 0;
    case kHitBottom:
      return horizontal ? (key == kKeyLeft ? kHitBottomLeft : kHitBottomRight) : 0;
    case kHitLeft:
      return horizontal ? 0 : (key == kKeyUp ? kHitTopLeft : kHitBottomLeft);
    case kHitRight:
      return horizontal ? 0 : (key == kKeyUp ? kHitTopRight : kHitBottomRight);
    default:
      return 0;
  }
}

// The loop's own state beside the window's: how far the arrows have gone.
struct SKeyboardLoop {
  NativeWindow handle;
  bool sizing;
  int32_t dx = 0;
  int32_t dy = 0;
  bool done = false;
};

void HandleArrow(SKeyboardLoop& loop, uint64_t key) {
  SNativeWindow* w = NativeWindowFromHandle(loop.handle);
  if (!w) return;
  if (loop.sizing) {
    if (int32_t picked = PickedEdge(w->moveLoop.hitCode, key)) {
      w->moveLoop.hitCode = picked;
      return;
    }
  }
  loop.dx += key == kKeyLeft ? -kKeyboardStep : key == kKeyRight ? kKeyboardStep : 0;
  loop.dy += key == kKeyUp ? -kKeyboardStep : key == kKeyDown ? kKeyboardStep : 0;
  StepMoveLoop(loop.handle, w->moveLoop.startX + loop.dx, w->moveLoop.startY + loop.dy);
}

void HandleKey(SKeyboardLoop& loop, const SNativeMessage& message) {
  if (message.message != kMessageKeyDown && message.message != kMessageSysKeyDown) return;
  uint64_t key = message.wParam & 0xFF;
  if (key == kKeyReturn) {
    loop.done = true;
  } else if (key == kKeyEscape) {
    loop.done = true;
    SNativeWindow* w = NativeWindowFromHandle(loop.handle);
    if (w && (loop.dx || loop.dy))
      WindowingState().backEnd->SetSurfaceFrame(w->surface, w->moveLoop.startFrame);
  } else if (key >= kKeyLeft && key <= kKeyDown) {
    HandleArrow(loop, key);
  }
}

}  // namespace

void NotifyMoveSize(SNativeWindow* w, SNativeMoveSizeParam& param) {
  CallGuarded(w->callbacks.OnMoveSize, w, &param);
}

// The loop the layer runs for a frameless window dragged by its caption or an edge.
void StartMoveLoop(SNativeWindow* w, int32_t hitCode, int32_t screenX, int32_t screenY) {
  SNativeWindowingState& state = WindowingState();
  w->moveLoop = {hitCode, screenX, screenY, state.backEnd->GetSurfaceFrame(w->surface)};
  state.backEnd->GrabPointer(w->surface, true);
  SnapshotKeyStates();
  SNativeMoveSizeParam param;
  param.kind = SNativeMoveSizeParam::kLoopEntered;
  NotifyMoveSize(w, param);
}

void StepMoveLoop(NativeWindow handle, int32_t screenX, int32_t screenY) {
  SNativeWindow* w = NativeWindowFromHandle(handle);
  if (!w) return;
  SNativeMoveSizeParam param;
  bool sizing = w->moveLoop.hitCode != kHitCaption;
  param.kind = sizing ? SNativeMoveSizeParam::kSizing : SNativeMoveSizeParam::kMoving;
  param.edge = sizing ? SizingEdge(w->moveLoop.hitCode) : 0;
  param.rect = MovedFrame(*w, screenX - w->moveLoop.startX, screenY - w->moveLoop.startY);
  if (sizing) ClampToTrackSizes(*w, param.rect);
  NotifyMoveSize(w, param);
  if ((w = NativeWindowFromHandle(handle)) != nullptr && w->moveLoop.hitCode)
    WindowingState().backEnd->SetSurfaceFrame(w->surface, param.rect);
}

void EndMoveLoop(NativeWindow handle) {
  SNativeWindow* w = NativeWindowFromHandle(handle);
  if (!w) return;
  w->moveLoop = {};
  WindowingState().backEnd->GrabPointer(w->surface, false);
  ReleaseChangedKeys();
  if (!(w = NativeWindowFromHandle(handle))) return;
  SNativeMoveSizeParam param;
  param.kind = SNativeMoveSizeParam::kLoopLeft;
  NotifyMoveSize(w, param);
}
void RunKeyboardMoveLoop(SNativeWindow* w, bool sizing) {
  SNativeWindowingState& state = WindowingState();
  SKeyboardLoop loop{w->handle, sizing};
  int32_t x = 0, y = 0;
  state.backEnd->GetPointerPosition(x, y);
  StartMoveLoop(w, sizing ? 0 : kHitCaption, x, y);
  auto queue = QVMessageQueue::ForCurrentThread();
  SNativeMessage message;
  while (!loop.done && NativeWindowFromHandle(loop.handle)) {
    if (queue->Get(message) == 0) {
      queue->PostQuit(static_cast<int32_t>(message.wParam));
      break;
    }
    if (IsKeyMessage(message.message))
      HandleKey(loop, message);
    else if (IsPointerMessage(message.message))
      loop.done = IsPress(message.message);
    else
      QVNativeWindowTable::Dispatch(message);
  }
  EndMoveLoop(loop.handle);
}

}  // namespace Quivane::Legacy
