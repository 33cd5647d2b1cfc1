#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Kinds of characters a mixed font can give families of their own.
enum ECharClass : int32_t {
  kCharClassLineBreak = 0,
  kCharClassKana = 1,
  kCharClassIdeograph = 2,
  kCharClassSymbol = 4,
  kCharClassPrivateUse = 8,
  kCharClassDigit = 16,
  kCharClassLatin = 32,
  kCharClassPunctuation = 64,
  kCharClassAscii = 4096,
};

// The class of one UTF-16 unit. Full-width punctuation is tested before the kana ranges, so
// the middle dot and the iteration marks inside them count as punctuation.
int32_t GetCharClass(char16_t unit);

// True when text is exactly one of the characters that take another form or place in vertical
// writing. excludeSmallKana leaves the small kana out of the table.
bool IsVerticalSpecialChar(const QVString& text, bool excludeSmallKana);

// Characters that may be set upright side by side in vertical writing: printable ASCII but
// brackets, "<", "=", ">" and "~", and the half-width katakana but their brackets and middle dot.
bool IsHorizontalInVerticalCharacter(char16_t unit);

}  // namespace Quivane
