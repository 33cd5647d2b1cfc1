#pragma once

#include <cstdint>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// Turns a back end's pointer events into the window messages of its windows: buttons
// numbered as the X server does (1 left, 2 middle, 3 right, 4 and 5 the wheel, 8 and 9
// the extra buttons), a second press of a button soon enough and near enough becoming a
// double click. Positions are client and screen points; `held` the kPointer* bits held
// before the event.
class QVPointerInput {
 public:
  static constexpr int32_t kWheelStep = 120;

  void Motion(NativeWindow window, int32_t cx, int32_t cy, int32_t sx, int32_t sy, uint64_t held);
  void Button(NativeWindow window, int32_t button, bool press, int32_t cx, int32_t cy, int32_t sx, int32_t sy,
              uint64_t held, uint64_t timeMs);
  void Leave(NativeWindow window, int32_t cx, int32_t cy, int32_t sx, int32_t sy, uint64_t held);

  // The longest time between the presses of a double click (500 ms at first).
  static void SetDoubleClickTime(uint32_t milliseconds);

 private:
  static void Post(NativeWindow window, uint32_t message, uint64_t wParam, int32_t cx, int32_t cy, int32_t sx,
                   int32_t sy, uint32_t mouseData = 0);
  bool IsDoubleClick(NativeWindow window, int32_t button, int32_t sx, int32_t sy, uint64_t timeMs);

  NativeWindow m_lastWindow = 0;
  int32_t m_lastButton = 0;
  int32_t m_lastX = 0;
  int32_t m_lastY = 0;
  uint64_t m_lastTime = 0;
};

}  // namespace Quivane::Legacy
