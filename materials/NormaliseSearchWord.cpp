#include "materials/NormaliseSearchWord.h"

#include <array>
#include <string>

namespace Quivane {
namespace {

constexpr char16_t kHalfWidthFirst = 0xFF61;
constexpr char16_t kHalfWidthLast = 0xFF9F;
constexpr char16_t kHalfVoicedMark = 0xFF9E;
constexpr char16_t kHalfSemiVoicedMark = 0xFF9F;

// Full-width forms of U+FF61 to U+FF9F, in code order.
constexpr std::array<char16_t, kHalfWidthLast - kHalfWidthFirst + 1> kFullWidth = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

bool IsHRow(char16_t kana) { return kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0; }

// The letter a voiced sound mark turns the full-width kana into; 0 when there is none.
char16_t Voiced(char16_t kana) {
  if (kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) return kana + 1;  // ka to chi
  if (kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8) return kana + 1;            // tsu, te, to
  if (IsHRow(kana)) return kana + 1;
  if (kana == 0x30A6) return 0x30F4;  // u
  if (kana == 0x30EF) return 0x30F7;  // wa
  if (kana == 0x30F2) return 0x30FA;  // wo
  return 0;
}

char16_t SemiVoiced(char16_t kana) { return IsHRow(kana) ? kana + 2 : 0; }

// Hiragana letters and iteration marks; the sound marks between them (U+3099 to U+309C)
// are shared by both scripts and stay as they are.
bool IsHiraganaLetter(char16_t unit) {
  return (unit >= 0x3041 && unit <= 0x3096) || unit == 0x309D || unit == 0x309E;
}

}  // namespace

void NormaliseSearchWord(QVString& out, const QVString& word) {
  const std::u16string_view in = word.View();
  std::u16string result;
  result.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char16_t unit = in[i];
    if (unit >= kHalfWidthFirst && unit <= kHalfWidthLast) {
      const char16_t kana = kFullWidth[unit - kHalfWidthFirst];
      const char16_t next = i + 1 < in.size() ? in[i + 1] : 0;
      const char16_t joined = next == kHalfVoicedMark       ? Voiced(kana)
                              : next == kHalfSemiVoicedMark ? SemiVoiced(kana)
                                                            : 0;
      result.push_back(joined != 0 ? joined : kana);
      if (joined != 0) ++i;
    } else if (IsHiraganaLetter(unit)) {
      result.push_back(static_cast<char16_t>(unit + 0x60));
    } else if (unit == 0x3000) {
      result.push_back(u' ');
    } else if (unit >= 0xFF01 && unit <= 0xFF5E) {
      result.push_back(static_cast<char16_t>(unit - 0xFEE0));
    } else {
      result.push_back(unit);
    }
  }
  out = QVString(std::u16string_view(result));
}

}  // namespace Quivane
