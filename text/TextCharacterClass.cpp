#include "text/TextCharacterClass.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace Quivane {

namespace {

// Full-width punctuation and marks, ideographic full stop first.
constexpr char16_t kPunctuation[] = {
    0x3002, 0x3001, 0xFF0E, 0xFF0C, 0x30FB, 0xFF1A, 0xFF1B, 0xFF01, 0xFF1F, 0x2010, 0x2015,
    0x2025, 0x2026, 0x300C, 0x300D, 0x300E, 0x300F, 0x2018, 0x2019, 0x201C, 0x201D, 0xFF08,
    0xFF09, 0x3014, 0x3015, 0xFF5B, 0xFF5D, 0x3010, 0x3011, 0xFF3B, 0xFF3D, 0x301D, 0x301F,
    0x3008, 0x3009, 0x226A, 0x226B, 0x2019, 0x309C, 0x2032, 0x2033, 0x203B, 0xFF0A, 0x2020,
    0x2021, 0x00A7, 0xFF03, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3003, 0x4EDD, 0x3005,
};

// Characters with a vertical form or placement: the first 42 are not small kana; the small
// kana follow; the wave dash closes the table.
constexpr char16_t kVerticalSpecial[] = {
    0x0020, 0x3000, 0x30FC, 0x2025, 0x2026, 0xFF5E, 0x2015, 0x2500, 0x2501, 0xFF1D, 0xFF0D, 0x3001, 0x3002,
    0xFF0C, 0xFF0E, 0x30FB, 0x003D, 0x002D, 0x002B, 0x0028, 0x0029, 0x002F, 0xFF08, 0xFF09, 0x300C, 0x300D,
    0xFF1C, 0xFF1E, 0x3014, 0x3015, 0x300A, 0x300B, 0xFF3B, 0xFF3D, 0x300E, 0x300F, 0x3010, 0x3011, 0x226A,
    0x226B, 0xFF5B, 0xFF5D, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x301C,
};
constexpr int kVerticalWithoutSmallKana = 42;

bool InRange(char16_t unit, char16_t first, char16_t last) { return unit >= first && unit <= last; }

}  // namespace

int32_t GetCharClass(char16_t unit) {
  if (std::find(std::begin(kPunctuation), std::end(kPunctuation), unit) != std::end(kPunctuation)) {
    return kCharClassPunctuation;
  }
  if (InRange(unit, 0x3040, 0x309F) || InRange(unit, 0x30A0, 0x30FF)) return kCharClassKana;
  if (InRange(unit, 0x3190, 0x31FF) || InRange(unit, 0x4E00, 0xABFF)) return kCharClassIdeograph;
  if (InRange(unit, 0x30, 0x39)) return kCharClassDigit;
  if (InRange(unit, 0x41, 0x5A)) return kCharClassLatin;
  if (InRange(unit, 0xF900, 0xFAFF)) return kCharClassIdeograph;
  if (InRange(unit, 0x61, 0x7A)) return kCharClassLatin;
  if (InRange(unit, 0xE000, 0xF8FF)) return kCharClassPrivateUse;
  if (unit == 0x0D || unit == 0x0A) return kCharClassLineBreak;
  if (InRange(unit, 0x20, 0x7F)) return kCharClassAscii;
  return kCharClassSymbol;
}

bool IsVerticalSpecialChar(const QVString& text, bool excludeSmallKana) {
  if (text.GetLength() != 1) return false;
  const char16_t unit = text.At(0);
  const auto* end = std::begin(kVerticalSpecial) + kVerticalWithoutSmallKana;
  if (std::find(std::begin(kVerticalSpecial), end, unit) != end) return true;
  if (unit == std::end(kVerticalSpecial)[-1]) return true;
  return !excludeSmallKana && std::find(end, std::end(kVerticalSpecial), unit) != std::end(kVerticalSpecial);
}

bool IsHorizontalInVerticalCharacter(char16_t unit) {
  if (InRange(unit, 0x21, 0x7E))
    return std::u16string_view(u"()<=>[]{}~").find(unit) == std::u16string_view::npos;
  if (InRange(unit, 0xFF61, 0xFF9F)) return unit != 0xFF62 && unit != 0xFF63 && unit != 0xFF65;
  return false;
}

}  // namespace Quivane
