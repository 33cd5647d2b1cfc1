#include <gtest/gtest.h>

#include <string>

#include "raster/draw/MnemonicLabel.h"

namespace Quivane {
namespace {

std::u16string Label(const char16_t* text, bool ellipsis, char16_t key) {
  QVString out(u"stale");
  MakeMnemonicLabel(out, QVString(text), ellipsis, key);
  return out.ToU16String();
}

TEST(MnemonicLabelTest, MarksTheFirstMatchOrAppendsTheKey) {
  struct SCase {
    const char16_t* text;
    bool ellipsis;
    char16_t key;
    std::u16string expected;
  };
  const SCase cases[] = {
      {u"Save", false, u's', u"&Save"},   {u"R&D", false, u'x', u"R&&D(&x)"},
      {u"Save", true, u's', u"&Save..."}, {u"Save", false, 0, u"Save"},
      {u"R&D", true, 0, u"R&D..."},       {u"Open all", false, u'L', u"Open a&ll"},
      {u"a&b", false, u'B', u"a&&&b"},    {u"\uFF41bc", false, u'\uFF21', u"&\uFF41bc"},
      {u"", false, u'q', u"(&q)"},
  };
  for (const SCase& c : cases) EXPECT_EQ(Label(c.text, c.ellipsis, c.key), c.expected);
}

TEST(MnemonicLabelTest, KeyIsUpperCaseForAsciiAndFullWidthLettersOnly) {
  EXPECT_EQ(GetMnemonicKey(u'a'), u'A');
  EXPECT_EQ(GetMnemonicKey(u'z'), u'Z');
  EXPECT_EQ(GetMnemonicKey(u'Q'), u'Q');
  EXPECT_EQ(GetMnemonicKey(u'1'), u'1');
  EXPECT_EQ(GetMnemonicKey(0xFF41), 0xFF21);
  EXPECT_EQ(GetMnemonicKey(0xFF5A), 0xFF3A);
  EXPECT_EQ(GetMnemonicKey(0xFF5B), 0xFF5B);
  EXPECT_EQ(GetMnemonicKey(u'\u00e9'), u'\u00e9');
}

}  // namespace
}  // namespace Quivane
