#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVString.h"
#include "foundation/QVStringFormatParameter.h"

using namespace Quivane;

namespace {

using Param = QVStringFormatParameter;

std::u16string Format(const char16_t* format, std::vector<Param> params) {
  while (params.size() < 10) params.emplace_back(int64_t{0});
  QVString out("stale");
  QVString::Format(out, QVString(format), params[0], params[1], params[2], params[3], params[4], params[5],
                   params[6], params[7], params[8], params[9]);
  EXPECT_EQ(out.GetBuffer()[out.GetLength()], 0);
  return out.ToU16String();
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace

TEST(QVStringFormat, ConversionsAndFormWalk) {
  struct Case {
    const char16_t* format;
    std::vector<Param> params;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"%d %%", {Param(42)}, u"42 %"},
      {u"^1%s and %s", {Param(QVString("A")), Param(QVString("B"))}, u"B and B"},
      {u"^1%d-^0%d", {Param(1), Param(2)}, u"2-1"},
      {u"%s", {Param(7)}, u""},
      {u"[%5s]", {Param(QVString("ab"))}, u"[ab]"},
      {u"%.2f", {Param(QVRational(1, 3))}, u"0.33"},
      {u"%d", {Param(-2.7)}, u"-2"},
      {u"%d", {Param(2.5f)}, u"2"},
      {u"%d|%d", {Param(QVRational(7, 2)), Param(QVRational(-7, 2))}, u"3|-3"},
      {u"%f", {Param(QVString("1.5"))}, u"0.000000"},
      {u"%.1f", {Param(int64_t{3})}, u"3.0"},
      {u"100% done", {Param(0)}, u"100 0one"},
      {u"abc%", {}, u"abc%"},
      {u"^x%d", {Param(5)}, u"^x5"},
      {u"^1%", {}, u"^1%"},
      {u"^1%%", {}, u"^1%"},
      {u"a^", {}, u"a^"},
      {u"%q", {}, u"%q"},
      {u"%p", {Param(123)}, u"0000000000000000"},
      {u"[%20p]", {Param(QVString("x"))}, u"[    0000000000000000]"},
      {u"[%-18p]", {}, u"[0000000000000000  ]"},
      {u"%s_%X", {Param(QVString("base")), Param(255)}, u"base_FF"},
      {u"%s_%X.%s", {Param(QVString("b")), Param(0x1A), Param(QVString("txt"))}, u"b_1A.txt"},
      {u"%2x%2x", {Param(uint8_t{0x0A}), Param(uint8_t{0xFE})}, u" afe"},
      {u"%05d|%-5d|%+d|% d", {Param(-42), Param(42), Param(42), Param(42)}, u"-0042|42   |+42| 42"},
      {u"%#x %o %X %u", {Param(255), Param(8), Param(255), Param(-1)}, u"0xff 10 FF 4294967295"},
      {u"%5.1f|%e|%g|%E",
       {Param(3.14159), Param(12345.678), Param(0.0001), Param(1.5)},
       u"  3.1|1.234568e+04|0.0001|1.500000E+00"},
      {u"%lf|%Lf", {Param(0.5), Param(0.25)}, u"0.500000|0.250000"},
      {u"%c%c", {Param(uint16_t{0x3042}), Param(uint16_t{u'z'})}, u"\u3042z"},
      {u"[%3c][%-3c]", {Param(uint16_t{u'a'}), Param(uint16_t{0xFF41})}, u"[  a][\uFF41  ]"},
      {u"%c", {Param(0x10041)}, u"A"},
      {u"%a%A%n|", {Param(1.5), Param(1.5), Param(0)}, u"|"},
      {u"%*d", {Param(5)}, u""},
      {u"%.*f|", {Param(2.5)}, u"|"},
      {u"%yd", {Param(5)}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(Format(c.format, c.params)), Narrow(c.expected)) << Narrow(c.format);
    EXPECT_TRUE(Format(c.format, c.params) == c.expected) << Narrow(c.format);
  }
}

// The value reaches the conversion as one 64-bit value; the size prefix decides how
// many bits are read, with the Windows meanings ("l" is 32 bits).
TEST(QVStringFormat, IntegerSizes) {
  const int64_t big = (int64_t{1} << 40) + 5;
  struct Case {
    const char16_t* format;
    Param param;
    const char* expected;
  };
  const Case cases[] = {
      {u"%I64d", Param(big), "1099511627781"},
      {u"%lld", Param(big), "1099511627781"},
      {u"%Id", Param(big), "1099511627781"},
      {u"%d", Param(big), "5"},
      {u"%ld", Param(big), "5"},
      {u"%I32d", Param(big), "5"},
      {u"%d", Param(uint32_t{0xFFFFFFFF}), "-1"},
      {u"%I64d", Param(uint32_t{0xFFFFFFFF}), "4294967295"},
      {u"%I64d", Param(int32_t{-1}), "-1"},
      {u"%x", Param(int64_t{-1}), "ffffffff"},
      {u"%I64x", Param(int64_t{-1}), "ffffffffffffffff"},
      {u"%I64X", Param(int64_t{-1}), "FFFFFFFFFFFFFFFF"},
      {u"%llu", Param(int64_t{-1}), "18446744073709551615"},
      {u"%hd", Param(70000), "4464"},
      {u"%hu", Param(-1), "65535"},
      {u"%hhd", Param(255), "-1"},
      {u"%I64d", Param(INT64_MIN), "-9223372036854775808"},
      {u"%d", Param(uint8_t{200}), "200"},
      {u"%d", Param(uint16_t{60000}), "60000"},
      {u"%Ld", Param(1), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(Format(c.format, {c.param})), c.expected) << Narrow(c.format);
  }
}

TEST(QVStringFormat, EleventhSequentialConversionIsEmpty) {
  std::vector<Param> params;
  for (int i = 0; i < 10; ++i) params.emplace_back(i);
  EXPECT_EQ(Narrow(Format(u"%d%d%d%d%d%d%d%d%d%d%d|", params)), "0123456789|");
  // Positional conversions count too: after nine of them, a tenth sequential one is index 9.
  EXPECT_EQ(Narrow(Format(u"^0%d^0%d^0%d^0%d^0%d^0%d^0%d^0%d^0%d%d.%d.", params)), "0000000009..");
}

TEST(QVStringFormat, OutputMayAliasFormatOrParameter) {
  QVString s(u"%d!");
  QVString::Format(s, s, 5);
  EXPECT_TRUE(s.View() == u"5!");

  QVString name(u"old");
  QVString::Format(name, QVString(u"<%s>"), name);
  EXPECT_TRUE(name.View() == u"<old>");
}

TEST(QVStringFormat, ShortCallsFillZeros) {
  QVString out;
  QVString::Format(out, QVString(u"plain"));
  EXPECT_TRUE(out.View() == u"plain");
  QVString::Format(out, QVString(u"%d/%s/%d"), 3, QVString(u"x"));
  EXPECT_TRUE(out.View() == u"3/x/0");
  QVString::Format(out, QVString(u"%d%d%d%d%d%d%d%d%d%d"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  EXPECT_TRUE(out.View() == u"12345678910");
  QVString::Format(out, QVString(u"%s"), u"literal");
  EXPECT_TRUE(out.View() == u"literal");
}

TEST(QVStringFormat, FormatOneReplacesOutput) {
  QVString out("previous");
  QVString::FormatOne(out, QVString(u"%-6.2f|"), 2.0);
  EXPECT_TRUE(out.View() == u"") << "text after the conversion is not a directive";
  QVString::FormatOne(out, QVString(u"%-6.2f"), 2.0);
  EXPECT_TRUE(out.View() == u"2.00  ");
  QVString::FormatOne(out, QVString(u"%08I64X"), int64_t{0xBEEF});
  EXPECT_TRUE(out.View() == u"0000BEEF");
  // A value the conversion cannot take gives an empty text instead of reading garbage.
  QVString::FormatOne(out, QVString(u"%d"), 2.0);
  EXPECT_EQ(out.GetLength(), 0);
  QVString::FormatOne(out, QVString(u"%s"), int64_t{1});
  EXPECT_EQ(out.GetLength(), 0);
  QVString::FormatOne(out, QVString(u"%n"), int64_t{1});
  EXPECT_EQ(out.GetLength(), 0);
  QVString::FormatOne(out, QVString(u"%c"), int64_t{0});
  ASSERT_EQ(out.GetLength(), 1);
  EXPECT_EQ(out.At(0), 0);
}

TEST(QVStringFormatParameter, Readers) {
  const Param integer(int64_t{-9});
  const Param real(-9.75);
  const Param rational(QVRational(-19, 2));
  const Param text(QVString(u"t"));
  EXPECT_EQ(integer.GetKind(), Param::kInteger);
  EXPECT_EQ(real.GetKind(), Param::kDouble);
  EXPECT_EQ(rational.GetKind(), Param::kRational);
  EXPECT_EQ(text.GetKind(), Param::kString);
  EXPECT_EQ(Param(uint32_t{0xFFFFFFFF}).AsInteger(), 4294967295);
  EXPECT_EQ(Param(int32_t{-1}).AsInteger(), -1);
  EXPECT_EQ(integer.AsInteger(), -9);
  EXPECT_EQ(real.AsInteger(), -9);
  EXPECT_EQ(rational.AsInteger(), -9);
  EXPECT_EQ(text.AsInteger(), 0);
  EXPECT_EQ(integer.AsDouble(), -9.0);
  EXPECT_EQ(real.AsDouble(), -9.75);
  EXPECT_EQ(rational.AsDouble(), -9.5);
  EXPECT_EQ(text.AsDouble(), 0.0);
  EXPECT_EQ(Param(0x12345).AsCharacter(), 0x2345);
  EXPECT_TRUE(text.AsString().View() == u"t");
  EXPECT_EQ(integer.AsString().GetLength(), 0);
  EXPECT_EQ(text.AsPointer(), 0);
  EXPECT_EQ(Param(1e300).AsInteger(), INT64_MIN);
  Param assigned = text;
  assigned = integer;
  EXPECT_EQ(assigned.GetKind(), Param::kInteger);
  EXPECT_EQ(assigned.AsInteger(), -9);
}
