#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// One X key event as plain values, so the translation runs without a display.
struct SX11KeyEvent {
  uint32_t keysym = 0;   // the key's keysym at the first shift level
  uint32_t keycode = 0;  // 0 for text an input method committed without a key
  bool press = true;
  // Modifiers held before the event, read from the event's state through the modifier map.
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool numLock = false;
  bool wasDown = false;  // the key was already down: an auto-repeated press
  std::string text;      // UTF-8 the key typed (presses only)
};

struct SX11KeyMessages {
  // The key's virtual key with Shift, Ctrl and Alt told apart by side, for the key state
  // table; the key message itself carries the sideless form. 0 for a key without one.
  uint32_t virtualKey = 0;
  // The key message (none for committed text), then a character message per UTF-16 unit,
  // each with the modifiers held with the key.
  std::vector<SNativeMessage> messages;
};

// Virtual key of an unshifted keysym. Keypad keys give their digit keys when numeric (Num
// Lock on, Shift up), else the navigation keys printed beside the digits.
uint32_t X11KeysymToVirtualKey(uint32_t keysym, bool numericKeypad);
SX11KeyMessages TranslateX11Key(const SX11KeyEvent& event, NativeWindow window);
// A keysym whose key gives this virtual key (digit keys for the keypad); 0 for none.
uint32_t X11VirtualKeyToKeysym(uint32_t virtualKey);
// The character a key of this unshifted keysym types without modifiers; 0 for none.
char16_t X11KeysymToCharacter(uint32_t keysym);

}  // namespace Quivane::Legacy
