#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Names and small tests of framework key codes (1 to 167; names exist up to 139). Menus
// label shortcuts with these names.

enum : int32_t {
  kKeyCodeKeypadEnter = 76,
  kKeyCodeEnter = 93,
  kKeyCodeEscape = 98,
};

// Empties the output, then writes the key's name; a key without a name leaves it empty.
void GetKeyName(QVString& out, int32_t keyCode);
// The character the key types on the current keyboard layout without modifiers; 0 for
// none (or when the window layer has not said).
char16_t GetKeyChar(int32_t keyCode);
bool IsEnterKey(int32_t keyCode);
bool IsEscapeKey(int32_t keyCode);

}  // namespace Quivane
