#include "platform/posix/QVPointerInput.h"

#include <atomic>
#include <cstdlib>

#include "platform/api/NativeWindowMessages.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

std::atomic<uint32_t> g_doubleClickTime{500};
constexpr int32_t kDoubleClickSlop = 2;  // pixels either way, as a 4 x 4 box

uint64_t ButtonBit(int32_t button) {
  switch (button) {
    case 1:
      return kPointerLeft;
    case 2:
      return kPointerMiddle;
    case 3:
      return kPointerRight;
    case 8:
      return kPointerExtra1;
    case 9:
      return kPointerExtra2;
    default:
      return 0;
  }
}

// The extra buttons are named in the high word of the pointer data: 1 the first, 2 the second.
uint32_t ExtraButtonData(int32_t button) { return button == 8 ? 0x10000u : button == 9 ? 0x20000u : 0u; }

// Down, up and double-click messages of a button.
struct SButtonMessages {
  uint32_t down, up, dbl;
};

SButtonMessages MessagesOf(int32_t button) {
  switch (button) {
    case 1:
      return {kMessageLeftDown, kMessageLeftUp, kMessageLeftDouble};
    case 2:
      return {kMessageMiddleDown, kMessageMiddleUp, kMessageMiddleDouble};
    case 3:
      return {kMessageRightDown, kMessageRightUp, kMessageRightDouble};
    default:
      return {kMessageExtraDown, kMessageExtraUp, kMessageExtraDouble};
  }
}

}  // namespace

void QVPointerInput::SetDoubleClickTime(uint32_t milliseconds) { g_doubleClickTime = milliseconds; }

// The key state table hears of each event as it is read, before its message waits in the queue.
void QVPointerInput::Post(NativeWindow window, uint32_t message, uint64_t wParam, int32_t cx, int32_t cy,
                          int32_t sx, int32_t sy, uint32_t mouseData) {
  MouseHook(message, sx, sy, mouseData);
  QVNativeWindowTable::Post(SNativeMessage{window, message, wParam, PackPointerPoints(cx, cy, sx, sy)});
}

void QVPointerInput::Motion(NativeWindow window, int32_t cx, int32_t cy, int32_t sx, int32_t sy,
                            uint64_t held) {
  Post(window, kMessageMouseMove, held, cx, cy, sx, sy);
}

void QVPointerInput::Leave(NativeWindow window, int32_t cx, int32_t cy, int32_t sx, int32_t sy,
                           uint64_t held) {
  Post(window, kMessageMouseLeave, held, cx, cy, sx, sy);
}

bool QVPointerInput::IsDoubleClick(NativeWindow window, int32_t button, int32_t sx, int32_t sy,
                                   uint64_t timeMs) {
  bool isDouble = window == m_lastWindow && button == m_lastButton &&
                  timeMs - m_lastTime <= g_doubleClickTime && std::abs(sx - m_lastX) <= kDoubleClickSlop &&
                  std::abs(sy - m_lastY) <= kDoubleClickSlop;
  // A third press starts over, as a plain press.
  m_lastButton = isDouble ? 0 : button;
  m_lastWindow = window;
  m_lastX = sx;
  m_lastY = sy;
  m_lastTime = timeMs;
  return isDouble;
}

void QVPointerInput::Button(NativeWindow window, int32_t button, bool press, int32_t cx, int32_t cy,
                            int32_t sx, int32_t sy, uint64_t held, uint64_t timeMs) {
  if (button == 4 || button == 5) {
    if (!press) return;
    int32_t delta = button == 4 ? kWheelStep : -kWheelStep;
    uint64_t wParam = (held & 0xFFFF) | (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16);
    Post(window, kMessageWheel, wParam, cx, cy, sx, sy);
    return;
  }
  uint64_t bit = ButtonBit(button);
  if (bit == 0) return;  // horizontal wheel and unknown buttons
  SButtonMessages messages = MessagesOf(button);
  if (!press) {
    Post(window, messages.up, held & ~bit, cx, cy, sx, sy, ExtraButtonData(button));
    return;
  }
  uint32_t message = IsDoubleClick(window, button, sx, sy, timeMs) ? messages.dbl : messages.down;
  Post(window, message, held | bit, cx, cy, sx, sy, ExtraButtonData(button));
}

}  // namespace Quivane::Legacy
