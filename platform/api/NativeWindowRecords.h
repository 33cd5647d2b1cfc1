#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane::Legacy {

struct SNativeWindow;
class QVDropData;
class QVRgn;

// Parameter records handed to the callbacks of a native window. They live on the stack of
// the caller for one call; the owner reads and answers them through NativeParamAccessors.h.
// Every field the sender does not fill is zero.

struct SNativeCloseParam {
  static constexpr int32_t kRequested = 1;
  static constexpr int32_t kDestroyed = 2;
  int32_t kind = kRequested;
  int32_t proceed = 1;  // the callback stores 0 to keep the window
};

struct SNativeSysCommandParam {
  int32_t kind = 0;  // 1 minimise, 2 maximise, 3 restore, 4 close, 5 move, 6 size
  int32_t refuse = 0;
  int32_t command = 0;
  int32_t x = 0;
  int32_t y = 0;
};

struct SNativeShowActivateParam {
  int32_t kind = 0;  // 1 activation change, 2 show change
  int32_t active = 0;
  int32_t visible = 0;
};

struct SNativeMoveSizeParam {
  static constexpr int32_t kMoving = 1;
  static constexpr int32_t kMoved = 2;
  static constexpr int32_t kSizing = 3;
  static constexpr int32_t kSized = 4;
  static constexpr int32_t kLoopEntered = 5;
  static constexpr int32_t kLoopLeft = 6;
  int32_t kind = 0;
  int32_t showState = 1;  // 1 normal, 2 minimised, 3 maximised
  int32_t edge = 0;       // sizing: 1 top, 2 top-left, 3 top-right, 4 left, 5 right, 6 bottom, 7, 8
  int32_t changed = 0;
  SRect rect;  // screen, kinds 1 and 3
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct SNativeHitTestParam {
  int32_t kind = 1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t defaultCode = 0;
  int32_t code = 14;
};

// The paint record: the rectangle to draw and the window whose surface receives it.
struct SNativePaintParam {
  int32_t kind = 1;  // 1 the window, 2 a child control
  SRect paintRect;
  SNativeWindow* window = nullptr;
  int32_t controlId = 0;
  const QVRgn* clip = nullptr;  // while set, presentation reaches only the region
};

struct SNativeMouseParam {
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t buttons = 0;  // 1 left, 2 right, 4 middle, 8 and 0x10 the extra buttons
  int32_t horizontalWheel = 0;
  int32_t wheel = 0;
  int32_t thirdWheel = 0;
  int32_t notches = 0;
  int32_t modifiers = 0;  // Alt 1, Shift 2, Ctrl 4
  int32_t hitCode = 15;
  double pressure = 0;
  int64_t time = 0;
  int32_t azimuth = 0;
  int32_t altitude = 0;
  int32_t twist = 0;
  int32_t cursorType = 0;
  int32_t deviceDetail = 0;
  double xD = 0;
  double yD = 0;
  double smoothedPressure = 0;
};

struct SNativeDropParam {
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t buttons = 0;
  int32_t modifiers = 0;
  int32_t allowedEffects = 0;
  int32_t chosenEffect = 0;
  QVDropData* dataObject = nullptr;
};

// A key event. The back end fills the raw key of the system (keysym and keycode) beside the
// framework fields; the translation to framework codes belongs to the keyboard layer.
struct SNativeKeyParam {
  int32_t kind = 0;  // 1 down, 2 up, 3 character, 4 focus gained, 5 focus lost
  int32_t keyCode = 0;
  int32_t character = 0;
  int32_t repeat = 0;
  int32_t scanCode = 0;
  int32_t extended = 0;
  int32_t context = 0;
  int32_t previousState = 0;
  int32_t transition = 0;
  int32_t modifiers = 0;
  uint32_t rawKeysym = 0;
};

struct SNativeImeParam {
  int32_t kind = 0;
  int32_t value = 0;
  QVString text;
  QVString secondText;
  QVFont font;
  uint64_t wide = 0;
  SRect rect;
  void* pointer = nullptr;
};

struct SNativeGestureParam {
  int32_t kind = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t inertia = 0;
  uint64_t startArgument = 0;
  uint64_t argument = 0;
  int32_t handled = 0;
};

struct SNativeTimerParam {
  int32_t kind = 1;
  int64_t time = 0;
};

struct SNativeToolTipParam {
  int32_t kind = 1;
  uint64_t toolId = 0;
  double x = 0;
  double y = 0;
  std::shared_ptr<QVString> text;
};

struct SNativeBoardParam {
  int32_t kind = 1;
  int32_t value = 0;
  QVString request;
  QVString reply;
};

// The sixteen callbacks of a native window, in this order; any slot may be null, which
// drops the event and leaves the default treatment.
struct SNativeWindowCallbacks {
  int (*OnCreate)(SNativeWindow*) = nullptr;
  void (*OnClose)(SNativeWindow*, SNativeCloseParam*) = nullptr;
  void (*OnSysCommand)(SNativeWindow*, SNativeSysCommandParam*) = nullptr;
  void (*OnShowActivate)(SNativeWindow*, SNativeShowActivateParam*) = nullptr;
  void (*OnMoveSize)(SNativeWindow*, SNativeMoveSizeParam*) = nullptr;
  void (*OnHitTest)(SNativeWindow*, SNativeHitTestParam*) = nullptr;
  void (*OnPaint)(SNativeWindow*, SNativePaintParam*) = nullptr;
  int (*OnMouse)(SNativeWindow*, SNativeMouseParam*) = nullptr;
  void (*OnDrop)(SNativeWindow*, SNativeDropParam*) = nullptr;
  void (*OnKey)(SNativeWindow*, SNativeKeyParam*) = nullptr;
  void (*OnInputMethod)(SNativeWindow*, SNativeImeParam*) = nullptr;
  int (*OnGesture)(SNativeWindow*, SNativeGestureParam*) = nullptr;
  void (*OnTimer)(SNativeWindow*, SNativeTimerParam*) = nullptr;
  void (*OnToolTipText)(SNativeWindow*, SNativeToolTipParam*) = nullptr;
  void (*OnBoardText)(SNativeWindow*, SNativeBoardParam*) = nullptr;
  void (*OnPostedCall)(SNativeWindow*, uint64_t) = nullptr;
};

}  // namespace Quivane::Legacy
