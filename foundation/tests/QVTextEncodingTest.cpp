#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/QVCodePage.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes BytesOf(const QVData& data) { return Bytes(data.GetBuffer(), data.GetBuffer() + data.GetSize()); }

std::u16string UnitsOf(const QVString& text) { return text.ToU16String(); }

using Quivane::Testing::CodeOf;

QVString Units(std::u16string units) { return QVString(units.data(), static_cast<int32_t>(units.size())); }

// Restores the configured legacy code page when a test changes it.
class LegacyCodePageGuard {
 public:
  LegacyCodePageGuard() : m_saved(QVCodePage::GetLegacyCodePage()) {}
  ~LegacyCodePageGuard() { QVCodePage::SetLegacyCodePage(m_saved); }

 private:
  int32_t m_saved;
};

}  // namespace

TEST(QVTextEncoding, ToUTF8WritesOneToFourBytesPerCharacter) {
  struct Case {
    std::u16string units;
    Bytes bytes;
  } cases[] = {
      {u"", {}},
      {u"A", {0x41}},
      {u"\u007F", {0x7F}},
      {u"\u0080", {0xC2, 0x80}},
      {u"\u00E9", {0xC3, 0xA9}},
      {u"\u07FF", {0xDF, 0xBF}},
      {u"\u0800", {0xE0, 0xA0, 0x80}},
      {u"\u20AC", {0xE2, 0x82, 0xAC}},
      {u"\uFFFF", {0xEF, 0xBF, 0xBF}},
      {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
      {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
      {{u'a', 0, u'b'}, {0x61, 0x00, 0x62}},
  };
  for (const Case& c : cases) {
    QVData out("stale", 5);
    QVTextEncoding::ToUTF8(out, Units(c.units));
    EXPECT_EQ(BytesOf(out), c.bytes);
  }
}

TEST(QVTextEncoding, ToUTF8RefusesLoneSurrogatesKeepingTheBytesBefore) {
  struct Case {
    std::u16string units;
    Bytes kept;
  } cases[] = {
      {{u'A', 0xD800}, {0x41}},
      {{0xDC00}, {}},
      {{u'\u00E9', 0xD800, u'A'}, {0xC3, 0xA9}},
      {{0xD83D, 0xDE00, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const Case& c : cases) {
    QVData out;
    EXPECT_EQ(CodeOf([&] { QVTextEncoding::ToUTF8(out, Units(c.units)); }), 1);
    EXPECT_EQ(BytesOf(out), c.kept);
  }
}

TEST(QVTextEncoding, FromUTF8DecodesTheFormsItIsGiven) {
  struct Case {
    Bytes bytes;
    std::u16string units;
  } cases[] = {
      {{}, u""},
      {{0x41, 0x00, 0x42}, {u'A', 0, u'B'}},
      {{0xC3, 0xA9}, u"\u00E9"},
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},
      {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
      {{0xC2, 0x80}, u"\u0080"},
      {{0xE0, 0xA0, 0x80}, u"\u0800"},
      {{0xF0, 0x90, 0x80, 0x80}, {0xD800, 0xDC00}},
      // Continuation bytes are not checked, and encoded surrogates decode like any other.
      {{0xC3, 0x41}, u"\u00C1"},
      {{0xED, 0xA0, 0x80}, {0xD800}},
  };
  for (const Case& c : cases) {
    QVString out("stale");
    QVTextEncoding::FromUTF8(out, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(UnitsOf(out), c.units);
  }
}

TEST(QVTextEncoding, FromUTF8RefusesMalformedAndOverlongForms) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string kept;
  } cases[] = {
      {"cut two-byte", {0xC3}, u""},
      {"cut three-byte", {0x41, 0xE2, 0x82}, u"A"},
      {"cut four-byte", {0xF0, 0x9F, 0x98}, u""},
      {"stray continuation", {0x41, 0x80}, u"A"},
      {"F8 lead", {0xF8, 0x80, 0x80, 0x80, 0x80}, u""},
      {"FF lead", {0xFF}, u""},
      {"overlong slash C0 AF", {0x61, 0xC0, 0xAF, 0x62}, u"a"},
      {"overlong C1 BF", {0xC1, 0xBF}, u""},
      {"overlong slash E0 80 AF", {0xE0, 0x80, 0xAF}, u""},
      {"overlong U+07FF", {0xE0, 0x9F, 0xBF}, u""},
      {"overlong slash F0 80 80 AF", {0xF0, 0x80, 0x80, 0xAF}, u""},
      {"overlong U+FFFF", {0xF0, 0x8F, 0xBF, 0xBF}, u""},
      {"overlong dot-dot", {0x2E, 0xC0, 0xAE}, u"."},
  };
  for (const Case& c : cases) {
    QVString out("stale");
    EXPECT_EQ(
        CodeOf([&] { QVTextEncoding::FromUTF8(out, c.bytes.data(), static_cast<int32_t>(c.bytes.size())); }),
        1)
        << c.name;
    EXPECT_EQ(UnitsOf(out), c.kept) << c.name;
  }
}

TEST(QVTextEncoding, EveryBasicPlaneCharacterSurvivesTheRoundTrip) {
  std::u16string all;
  for (uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit < 0xD800 || unit > 0xDFFF) all.push_back(static_cast<char16_t>(unit));
  }
  all += u"\U0001F600\U0010FFFF";
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, Units(all));
  QVString back;
  QVTextEncoding::FromUTF8(back, bytes);
  EXPECT_EQ(UnitsOf(back), all);
}

TEST(QVTextEncoding, AnsiIsLenientUTF8OnThisSystem) {
  QVData bytes;
  QVTextEncoding::ToAnsi(bytes, QVString(u"caf\u00E9"));
  EXPECT_EQ(BytesOf(bytes), (Bytes{'c', 'a', 'f', 0xC3, 0xA9}));
  QVTextEncoding::ToAnsi(bytes, Units({u'a', 0xD800, u'b'}));
  EXPECT_EQ(BytesOf(bytes), (Bytes{'a', 0xEF, 0xBF, 0xBD, 'b'}));
  QVTextEncoding::ToAnsi(bytes, QVString());
  EXPECT_EQ(bytes.GetSize(), 0);

  struct Case {
    Bytes bytes;
    std::u16string units;
  } cases[] = {
      {{0xC3, 0xA9}, u"\u00E9"},
      {{0xFF, 0x41}, u"\uFFFDA"},
      {{0xC0, 0xAF}, u"\uFFFD\uFFFD"},
      {{0xE0, 0x80, 0xAF}, u"\uFFFD\uFFFD\uFFFD"},
      {{0xED, 0xA0, 0x80}, u"\uFFFD\uFFFD\uFFFD"},
      {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {{0xE2, 0x82}, u"\uFFFD"},
      {{}, u""},
  };
  for (const Case& c : cases) {
    QVString out("stale");
    QVTextEncoding::FromAnsi(out, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(UnitsOf(out), c.units);
  }
}

TEST(QVCodePage, NamedCodePagesConvertBothWays) {
  struct Case {
    int32_t codePage;
    std::u16string units;
    Bytes bytes;
  } cases[] = {
      {932, u"\u6F2B\u753B", {0x96, 0x9F, 0x89, 0xE6}},
      {936, u"\u6C49\u5B57", {0xBA, 0xBA, 0xD7, 0xD6}},
      {950, u"\u6F2B", {0xBA, 0xA9}},
      {1252, u"\u20AC\u00E9A", {0x80, 0xE9, 0x41}},
  };
  for (const Case& c : cases) {
    QVData bytes;
    EXPECT_TRUE(
        QVCodePage::FromUnicode(bytes, c.codePage, c.units.data(), static_cast<int32_t>(c.units.size())));
    EXPECT_EQ(BytesOf(bytes), c.bytes) << c.codePage;
    QVString text;
    EXPECT_TRUE(
        QVCodePage::ToUnicode(text, c.codePage, c.bytes.data(), static_cast<int32_t>(c.bytes.size())));
    EXPECT_EQ(UnitsOf(text), c.units) << c.codePage;
  }
}

TEST(QVCodePage, UnconvertibleTextIsReplacedNotRefused) {
  QVData bytes;
  std::u16string missing = u"A\u6F2B\U0001F600B";
  EXPECT_TRUE(QVCodePage::FromUnicode(bytes, 1252, missing.data(), static_cast<int32_t>(missing.size())));
  EXPECT_EQ(BytesOf(bytes), (Bytes{'A', '?', '?', 'B'}));

  QVString text;
  Bytes broken = {0x41, 0x82};
  EXPECT_TRUE(QVCodePage::ToUnicode(text, 932, broken.data(), 2));
  EXPECT_EQ(UnitsOf(text), u"A\uFFFD");

  text = QVString("stale");
  EXPECT_FALSE(QVCodePage::ToUnicode(text, 987654, broken.data(), 2));
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_FALSE(QVCodePage::FromUnicode(bytes, 987654, missing.data(), 2));
  EXPECT_EQ(bytes.GetSize(), 0);
}

TEST(QVCodePage, LegacyCodePageIs932UntilConfigured) {
  LegacyCodePageGuard guard;
  EXPECT_EQ(QVCodePage::GetLegacyCodePage(), 932);
  QVCodePage::SetLegacyCodePage(936);
  EXPECT_EQ(QVCodePage::GetLegacyCodePage(), 936);
}

TEST(QVTextEncoding, DecodeTextTriesUTF8ThenDoubleByteThenUTF16) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string units;
  } cases[] = {
      {"ASCII", {'H', 'i', '!'}, u"Hi!"},
      {"UTF-16 without a mark reads as UTF-8", {0x41, 0x00}, {u'A', 0}},
      {"four-byte UTF-8", {0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
      {"overlong slash never becomes a slash", {0xC0, 0xAF}, u"\uFFFD\uFFFD"},
      {"Shift-JIS", {0x96, 0x9F, 0x89, 0xE6}, u"\u6F2B\u753B"},
      {"little-endian mark", {0xFF, 0xFE, 0x81, 0x30}, u"\u3081"},
      {"big-endian mark", {0xFE, 0xFF, 0x30, 0x81}, u"\u3081"},
      {"odd byte after a mark", {0xFF, 0xFE, 0x81, 0x30, 0x99}, u"\u3081"},
      {"no mark", {0x82, 0x00, 0x99, 0x20}, u"\u0082\u2099"},
  };
  for (const Case& c : cases) {
    QVString out("stale");
    EXPECT_TRUE(QVTextEncoding::DecodeText(out, c.bytes.data(), static_cast<int32_t>(c.bytes.size())))
        << c.name;
    EXPECT_EQ(UnitsOf(out), c.units) << c.name;
  }
}

TEST(QVTextEncoding, DecodeTextReadsMarkLikeBytesAsDoubleByteText) {
  // FF FE 41 00 has no double-byte lead, so it is code-page text, not UTF-16 'A'.
  Bytes bytes = {0xFF, 0xFE, 0x41, 0x00};
  QVString out;
  EXPECT_TRUE(QVTextEncoding::DecodeText(out, QVData(bytes.data(), 4)));
  ASSERT_EQ(out.GetLength(), 4);
  EXPECT_EQ(out.At(2), u'A');
  EXPECT_EQ(out.At(3), 0);
}

TEST(QVTextEncoding, DecodeTextFollowsTheLegacyCodePage) {
  LegacyCodePageGuard guard;
  QVCodePage::SetLegacyCodePage(936);
  Bytes gbk = {0xBA, 0xBA, 0xD7, 0xD6};
  QVString out;
  EXPECT_TRUE(QVTextEncoding::DecodeText(out, gbk.data(), 4));
  EXPECT_EQ(UnitsOf(out), u"\u6C49\u5B57");
}

TEST(QVTextEncoding, DecodeTextGivesUpOnlyOnTooShortInput) {
  for (const Bytes& bytes : {Bytes{}, Bytes{0x82}}) {
    QVString out("kept");
    EXPECT_FALSE(QVTextEncoding::DecodeText(out, bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(UnitsOf(out), u"kept");
  }
}
