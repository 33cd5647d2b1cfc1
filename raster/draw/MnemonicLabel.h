#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The upper-case form of a mnemonic character: a to z and the full-width a to z become
// their capitals, anything else stays as it is.
char16_t GetMnemonicKey(char16_t unit);

// The label of a control with its mnemonic marked: every "&" of the text doubled, then "&"
// before the first occurrence of the key (either case), or "(&key)" appended when the text
// has none; "..." appended with the ellipsis flag. Without a key (0) the text unchanged.
void MakeMnemonicLabel(QVString& out, const QVString& text, bool ellipsis, char16_t key);

}  // namespace Quivane
