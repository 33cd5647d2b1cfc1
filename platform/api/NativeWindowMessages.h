#pragma once

#include <cstdint>

#include "platform/api/SNativeKeyRecord.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// Messages between the back ends and the window procedure. The numbers are those the
// program was designed with; the back ends translate the system's events into them. Key
// messages are those of SNativeKeyRecord.h.
constexpr uint32_t kMessageCreate = 0x0001;
constexpr uint32_t kMessageDestroy = 0x0002;
constexpr uint32_t kMessageMove = 0x0003;
constexpr uint32_t kMessageSize = 0x0005;
constexpr uint32_t kMessageActivate = 0x0006;
constexpr uint32_t kMessageSetFocus = 0x0007;
constexpr uint32_t kMessageKillFocus = 0x0008;
constexpr uint32_t kMessagePaint = 0x000F;
constexpr uint32_t kMessageClose = 0x0010;
constexpr uint32_t kMessageShowWindow = 0x0018;
// wParam 1 when the application gains the keyboard focus from another program, 0 when it
// loses it; sent to any of its windows.
constexpr uint32_t kMessageActivateApp = 0x001C;
constexpr uint32_t kMessageSetCursor = 0x0020;
// wParam the command (kSysCommand*), lParam the screen point packed as the pointer's.
constexpr uint32_t kMessageSysCommand = 0x0112;
constexpr uint32_t kMessageMouseMove = 0x0200;
constexpr uint32_t kMessageLeftDown = 0x0201;
constexpr uint32_t kMessageLeftUp = 0x0202;
constexpr uint32_t kMessageLeftDouble = 0x0203;
constexpr uint32_t kMessageRightDown = 0x0204;
constexpr uint32_t kMessageRightUp = 0x0205;
constexpr uint32_t kMessageRightDouble = 0x0206;
constexpr uint32_t kMessageMiddleDown = 0x0207;
constexpr uint32_t kMessageMiddleUp = 0x0208;
constexpr uint32_t kMessageMiddleDouble = 0x0209;
constexpr uint32_t kMessageWheel = 0x020A;
constexpr uint32_t kMessageExtraDown = 0x020B;
constexpr uint32_t kMessageExtraUp = 0x020C;
constexpr uint32_t kMessageExtraDouble = 0x020D;
constexpr uint32_t kMessageCaptureChanged = 0x0215;
constexpr uint32_t kMessageMouseLeave = 0x02A3;
// A change of the screens (lParam 1; wParam the width in bits 0 to 15, the height in bits
// 16 to 31 and the bits per pixel above) or of their work areas (lParam 2), and of the
// input devices; the back end sends them to any window, the layer tells the application.
constexpr uint32_t kMessageDisplayChange = 0x007E;
constexpr uint32_t kMessageDeviceChange = 0x0219;
// The clipboard was taken from the program (destroy) and its contents changed (draw).
constexpr uint32_t kMessageDestroyClipboard = 0x0307;
constexpr uint32_t kMessageDrawClipboard = 0x0308;
constexpr uint32_t kMessageWindowPostedCall = kMessageApp + 1;
// A part of the window the system reports as needing paint (lParam: PackRect); merged into
// the window's pending paint, which becomes one kMessagePaint when nothing else waits.
constexpr uint32_t kMessageExpose = kMessageApp + 0x100;
// The busy count crossed 0 or 1 on another thread: the layer's own window shows the cursor
// the count asks for now.
constexpr uint32_t kMessageBusyCursor = kMessageApp + 0x101;

constexpr uint64_t kSysCommandSize = 0xF000;
constexpr uint64_t kSysCommandMove = 0xF010;
constexpr uint64_t kSysCommandMinimize = 0xF020;
constexpr uint64_t kSysCommandMaximize = 0xF030;
constexpr uint64_t kSysCommandClose = 0xF060;
constexpr uint64_t kSysCommandRestore = 0xF120;

// Pointer messages: wParam holds the held buttons and modifiers (kPointer*) and, for the
// wheel, the signed delta in bits 16 to 31; lParam the client point in its low 32 bits and
// the screen point in its high 32 bits, 16 signed bits a coordinate.
constexpr uint64_t kPointerLeft = 0x0001;
constexpr uint64_t kPointerRight = 0x0002;
constexpr uint64_t kPointerShift = 0x0004;
constexpr uint64_t kPointerControl = 0x0008;
constexpr uint64_t kPointerMiddle = 0x0010;
constexpr uint64_t kPointerExtra1 = 0x0020;
constexpr uint64_t kPointerExtra2 = 0x0040;
constexpr uint64_t kPointerAlt = 0x0080;

// The framework's button bits (1 left, 2 right, 4 middle, 8 and 0x10 the extra buttons)
// of held kPointer* bits.
inline int32_t PointerButtons(uint64_t held) {
  return ((held & kPointerLeft) ? 1 : 0) | ((held & kPointerRight) ? 2 : 0) |
         ((held & kPointerMiddle) ? 4 : 0) | ((held & kPointerExtra1) ? 8 : 0) |
         ((held & kPointerExtra2) ? 0x10 : 0);
}

inline int64_t PackPointerPoints(int32_t clientX, int32_t clientY, int32_t screenX, int32_t screenY) {
  auto word = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(v))); };
  return static_cast<int64_t>(word(clientX) | word(clientY) << 16 | word(screenX) << 32 |
                              word(screenY) << 48);
}
inline int32_t UnpackWord(int64_t value, int index) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) >> (16 * index)));
}

}  // namespace Quivane::Legacy
