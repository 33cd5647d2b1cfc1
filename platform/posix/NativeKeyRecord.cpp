#include "platform/posix/NativeKeyRecord.h"

#include "foundation/services/KeyCodeTable.h"
#include "platform/posix/KeyStateTable.h"

namespace Quivane::Legacy {

namespace {

constexpr uint32_t kShift = 0x10, kControl = 0x11, kMenu = 0x12;

int32_t Kind(uint32_t message) {
  switch (message) {
    case kMessageKeyDown:
    case kMessageSysKeyDown:
      return SNativeKeyRecord::kDown;
    case kMessageKeyUp:
    case kMessageSysKeyUp:
      return SNativeKeyRecord::kUp;
    case kMessageChar:
    case kMessageSysChar:
      return SNativeKeyRecord::kCharacter;
    default:
      return 0;
  }
}

int32_t Bit(int64_t parameter, int bit) { return static_cast<int32_t>((parameter >> bit) & 1); }

// The held keys tell the side of a pressed Shift, Ctrl or Alt; a released one is already up,
// so its own message tells: the right Ctrl and Alt are extended keys, the right Shift has
// scan code 0x36.
uint32_t SidedKey(uint32_t virtualKey, int32_t kind, int64_t parameter) {
  if (kind != SNativeKeyRecord::kUp) return GetSidedVirtualKey(virtualKey);
  constexpr uint32_t kRightShiftScanCode = 0x36;
  switch (virtualKey) {
    case kShift:
      return ((parameter >> 16) & 0xFF) == kRightShiftScanCode ? 0xA1 : 0xA0;
    case kControl:
      return Bit(parameter, 24) ? 0xA3 : 0xA2;
    case kMenu:
      return Bit(parameter, 24) ? 0xA5 : 0xA4;
    default:
      return virtualKey;
  }
}

}  // namespace

bool IsKeyMessage(uint32_t message) {
  return message == kMessageKeyDown || message == kMessageKeyUp || message == kMessageSysKeyDown ||
         message == kMessageSysKeyUp;
}

bool IsCharacterMessage(uint32_t message) {
  return message == kMessageChar || message == kMessageSysChar || message == kMessageDeadChar ||
         message == kMessageSysDeadChar || message == kMessageUniChar;
}

SNativeKeyRecord MakeNativeKeyRecord(const SNativeMessage& message) {
  SNativeKeyRecord record;
  record.kind = Kind(message.message);
  if (IsKeyMessage(message.message))
    record.keyCode = VirtualKeyToKeyCode(SidedKey(message.wParam & 0xFF, record.kind, message.lParam));
  else
    record.character = static_cast<int32_t>(message.wParam);
  const int64_t parameter = message.lParam;
  record.repeat = static_cast<int16_t>(parameter & 0xFFFF);
  record.scanCode = static_cast<int32_t>((parameter >> 16) & 0xFF);
  record.extended = Bit(parameter, 24);
  record.context = Bit(parameter, 29);
  record.previousState = Bit(parameter, 30);
  record.transition = Bit(parameter, 31);
  // An auto-repeated press arrives one at a time with the previous state set: count 2 makes
  // it recognisable.
  if (record.kind != SNativeKeyRecord::kUp && record.repeat == 1 && record.previousState != 0)
    record.repeat = 2;
  record.modifiers =
      message.modifiers != kModifiersUnreported
          ? message.modifiers
          : (IsKeyHeld(kMenu) ? 1 : 0) | (IsKeyHeld(kShift) ? 2 : 0) | (IsKeyHeld(kControl) ? 4 : 0);
  return record;
}

}  // namespace Quivane::Legacy
