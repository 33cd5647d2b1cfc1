#pragma once

#include <cstdint>

namespace Quivane {

// Framework key codes (1..167) stand for keys independently of the window system; the
// window layer reports keys as virtual-key numbers, which these tables translate.
void InitKeyCodeTables();
// Look-ups on the low 8 bits; 0 for a key without a counterpart. They fill the tables on
// first use.
uint8_t VirtualKeyToKeyCode(uint32_t virtualKey);
uint8_t KeyCodeToVirtualKey(uint32_t keyCode);

// Whether a virtual key is held down, and the character a virtual key types (0 for
// none). The window layer installs them; without them every key is up and types nothing.
using SKeyStateProbe = bool (*)(uint32_t virtualKey);
using SKeyCharacterProbe = char16_t (*)(uint32_t virtualKey);
void SetKeyStateProbe(SKeyStateProbe probe);
void SetKeyCharacterProbe(SKeyCharacterProbe probe);

// Shift, Control and Alt become their left or right key by which one is held.
uint32_t GetSidedVirtualKey(uint32_t virtualKey);
// The left or right Shift, Control and Alt become the sideless key; others pass unchanged.
uint32_t GetSidelessVirtualKey(uint32_t virtualKey);
char16_t GetKeyCharacter(uint32_t virtualKey);

}  // namespace Quivane
