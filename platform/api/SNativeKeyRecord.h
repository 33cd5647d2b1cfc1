#pragma once

#include <cstdint>

namespace Quivane::Legacy {

// Key messages keep the numbers the program was designed with. Their long parameter packs
// the repeat count (bits 0-15), scan code (16-23), extended key (24), Alt held (29),
// previous state (30) and transition, set for a release (31); the word parameter is the
// virtual key of a key message or the UTF-16 unit of a character message.
constexpr uint32_t kMessageKeyDown = 0x0100;
constexpr uint32_t kMessageKeyUp = 0x0101;
constexpr uint32_t kMessageChar = 0x0102;
constexpr uint32_t kMessageDeadChar = 0x0103;
constexpr uint32_t kMessageSysKeyDown = 0x0104;
constexpr uint32_t kMessageSysKeyUp = 0x0105;
constexpr uint32_t kMessageSysChar = 0x0106;
constexpr uint32_t kMessageSysDeadChar = 0x0107;
constexpr uint32_t kMessageUniChar = 0x0109;

constexpr int64_t kKeyExtendedBit = int64_t(1) << 24;
constexpr int64_t kKeyContextBit = int64_t(1) << 29;
constexpr int64_t kKeyPreviousBit = int64_t(1) << 30;
constexpr int64_t kKeyTransitionBit = int64_t(1) << 31;

// A key message in framework terms, handed to the application's key slot.
struct SNativeKeyRecord {
  static constexpr int32_t kDown = 1;
  static constexpr int32_t kUp = 2;
  static constexpr int32_t kCharacter = 3;
  int32_t kind = 0;
  int32_t keyCode = 0;    // framework key code; 0 for a character
  int32_t character = 0;  // UTF-16 unit of a character message; 0 for a key
  int32_t repeat = 0;     // 2 marks an auto-repeated press
  int32_t scanCode = 0;
  int32_t extended = 0;
  int32_t context = 0;
  int32_t previousState = 0;
  int32_t transition = 0;
  int32_t modifiers = 0;  // Alt 1, Shift 2, Ctrl 4
  int32_t queryHandled = 0;
  int32_t queryFound = 0;
  int32_t result = 0;  // the key slot sets it non-zero when it consumed the message
};

// The Alt menu key's state for the application's menu-key slot: kind 1 armed (a release
// now opens keyboard navigation of the menu bar), 2 not armed.
struct SNativeMenuKeyRecord {
  static constexpr int32_t kArmed = 1;
  static constexpr int32_t kNotArmed = 2;
  int32_t kind = kNotArmed;
  int32_t altHeld = 0;
};

}  // namespace Quivane::Legacy
