#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/QVString.h"
#include "materials/NormaliseSearchWord.h"

namespace Quivane {
namespace {

std::u16string Normalised(const std::u16string& word) {
  QVString out;
  NormaliseSearchWord(out, QVString(std::u16string_view(word)));
  return out.ToU16String();
}

// Python's NFKC of the text, as UTF-16 code units printed in hexadecimal: an independent
// reference for the half-width, full-width and space folds (which NFKC makes too).
std::u16string PythonNFKC(const std::u16string& text) {
  std::string codes;
  for (char16_t unit : text) codes += std::to_string(static_cast<unsigned>(unit)) + ",";
  const std::string command = "python3 -c \"import unicodedata,sys; s=''.join(chr(int(c)) for c in '" +
                              codes +
                              "'.split(',') if c); print(' '.join(str(ord(c)) for c in "
                              "unicodedata.normalize('NFKC', s)))\"";
  std::u16string result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    unsigned value = 0;
    while (fscanf(pipe, "%u", &value) == 1) result.push_back(static_cast<char16_t>(value));
    pclose(pipe);
  }
  return result;
}

TEST(NormaliseSearchWordTest, HalfWidthKatakanaAndSoundMarksFoldAsUnicodeCompatibilityDoes) {
  std::u16string text;
  for (char16_t unit = 0xFF61; unit <= 0xFF9F; ++unit) {
    text.push_back(unit);
    text.push_back(unit);
    text.push_back(0xFF9E);  // the voiced mark after each letter: joined where a letter exists
    text.push_back(unit);
    text.push_back(0xFF9F);
  }
  std::u16string expected = PythonNFKC(text);
  ASSERT_FALSE(expected.empty());
  // A mark that joins no letter stays a spacing mark of its own, as full-width text writes
  // it; compatibility folding would make it a combining one.
  for (char16_t& unit : expected) {
    if (unit == 0x3099 || unit == 0x309A) unit += 2;
  }
  EXPECT_EQ(Normalised(text), expected);
}

TEST(NormaliseSearchWordTest, FullWidthAsciiAndIdeographicSpaceFoldAsUnicodeCompatibilityDoes) {
  std::u16string text = u"\u3000";
  for (char16_t unit = 0xFF01; unit <= 0xFF5E; ++unit) text.push_back(unit);
  const std::u16string expected = PythonNFKC(text);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Normalised(text), expected);
}

TEST(NormaliseSearchWordTest, HiraganaBecomesKatakanaAndOtherTextStays) {
  const struct {
    std::u16string word;
    std::u16string expected;
  } cases[] = {
      {u"\u3072\u3089\u304c\u306a", u"\u30d2\u30e9\u30ac\u30ca"},  // hiragana letters
      {u"\u3041\u3096\u309d\u309e", u"\u30a1\u30f6\u30fd\u30fe"},  // the ends of the range
      {u"\u309b\u309c", u"\u309b\u309c"},                          // sound marks shared by both scripts
      {u"Ink \u6f2b\u753b", u"Ink \u6f2b\u753b"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Normalised(c.word), c.expected);
}

}  // namespace
}  // namespace Quivane
