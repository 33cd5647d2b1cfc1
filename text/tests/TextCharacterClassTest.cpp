#include <gtest/gtest.h>

#include "text/TextCharacterClass.h"

using namespace Quivane;

TEST(TextCharacterClass, ClassesFollowTheTestOrder) {
  struct Case {
    char16_t unit;
    int32_t expected;
  };
  const Case cases[] = {
      {u'\u3001', 64},  // ideographic comma
      {u'\u30FB', 64},  // katakana middle dot: punctuation wins over the kana range
      {u'\u3002', 64}, {u'\u309D', 64}, {u'\u4EDD', 64}, {u'\u00A7', 64}, {u'\u30A2', 1}, {u'\u3042', 1},
      {u'\u6F22', 2},  {u'\u3190', 2},  {u'\uF900', 2},  {u'\uFF21', 4},  {u'\uE000', 8}, {u'0', 16},
      {u'9', 16},      {u'A', 32},      {u'z', 32},      {u'\r', 0},      {u'\n', 0},     {u'~', 4096},
      {u' ', 4096},    {u'\x7F', 4096}, {u'\t', 4},      {u'\u00E9', 4},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCharClass(c.unit), c.expected) << std::hex << int(c.unit);
}

TEST(TextCharacterClass, VerticalSpecialCharactersAndSmallKana) {
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u"\u30FC"), false));
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u"\u30FC"), true));
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u"\u3041"), false));
  EXPECT_FALSE(IsVerticalSpecialChar(QVString(u"\u3041"), true));
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u"\u301C"), true));
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u" "), true));
  EXPECT_TRUE(IsVerticalSpecialChar(QVString(u"\uFF5D"), true));
  EXPECT_FALSE(IsVerticalSpecialChar(QVString(u"\u30FC\u30FC"), false));
  EXPECT_FALSE(IsVerticalSpecialChar(QVString(u"\u6F22"), false));
  EXPECT_FALSE(IsVerticalSpecialChar(QVString(u""), false));
}

TEST(TextCharacterClass, UprightInVerticalCharacters) {
  for (char16_t unit : {u'!', u'1', u'A', u'z', u'\uFF61', u'\uFF71', u'\uFF9F'}) {
    EXPECT_TRUE(IsHorizontalInVerticalCharacter(unit)) << std::hex << int(unit);
  }
  for (char16_t unit : {u'(', u')', u'<', u'=', u'>', u'[', u']', u'{', u'}', u'~', u' ', u'\x7F', u'\uFF62',
                        u'\uFF63', u'\uFF65', u'\uFF21', u'\u6F22'}) {
    EXPECT_FALSE(IsHorizontalInVerticalCharacter(unit)) << std::hex << int(unit);
  }
}
