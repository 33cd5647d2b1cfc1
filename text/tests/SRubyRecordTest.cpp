#include <gtest/gtest.h>

#include <string>

#include "text/SRubyRecord.h"

using namespace Quivane;

namespace {

QVString Units(int32_t count, char16_t unit) {
  return QVString(std::u16string(static_cast<size_t>(count), unit));
}

}  // namespace

TEST(SRubyRecord, TextAndFontNameSitSideBySide) {
  SRubyRecord record;
  ASSERT_TRUE(record.SetSecondText(QVString(u"Font")));
  ASSERT_TRUE(record.SetFirstText(QVString(u"かな")));
  EXPECT_EQ(record.GetPayloadSize(), 14 + 2 * 6);
  const uint8_t* bytes = record.GetBytes();
  EXPECT_EQ(bytes[10], 2);
  EXPECT_EQ(bytes[12], 4);
  EXPECT_EQ(bytes[14] | bytes[15] << 8, 0x304B);
  EXPECT_EQ(bytes[18], 'F');
  QVString text;
  QVString name;
  EXPECT_TRUE(record.GetFirstText(text));
  EXPECT_TRUE(record.GetSecondText(name));
  EXPECT_EQ(text, QVString(u"かな"));
  EXPECT_EQ(name, QVString(u"Font"));
}

TEST(SRubyRecord, TooLongTextsAreRefusedAndChangeNothing) {
  SRubyRecord record;
  ASSERT_TRUE(record.SetFirstText(QVString(u"ab")));
  EXPECT_FALSE(record.SetFirstText(Units(201, u'x')));
  ASSERT_TRUE(record.SetSecondText(Units(200, u'n')));
  ASSERT_TRUE(record.SetFirstText(Units(200, u't')));
  QVString name;
  record.GetSecondText(name);
  EXPECT_EQ(name, Units(200, u'n'));
  EXPECT_EQ(record.GetBytes()[14 + 400], 'n');
  EXPECT_FALSE(SRubyRecord().SetSecondText(Units(201, u'n')));
}

TEST(SRubyRecord, CombinedLengthMustStayBelowFiveHundred) {
  SRubyRecord record(nullptr, 0);
  ASSERT_TRUE(record.SetSecondText(Units(150, u'n')));
  // Only a foreign payload can carry texts this long; the setter still checks the sum.
  std::vector<uint8_t> bytes(record.GetBytes(), record.GetBytes() + SRubyRecord::kCapacity);
  bytes[12] = 0x5E;  // 350 units of name
  bytes[13] = 0x01;
  SRubyRecord foreign(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_FALSE(foreign.SetFirstText(Units(150, u't')));
  EXPECT_TRUE(foreign.SetFirstText(Units(149, u't')));
}

TEST(SRubyRecord, EmptyTextsReadBackEmpty) {
  SRubyRecord record;
  QVString text(u"old");
  EXPECT_FALSE(record.GetFirstText(text));
  EXPECT_EQ(text.GetLength(), 0);
}

TEST(SRubyRecord, ValuesRoundHalfAwayFromZeroAndFlagsKeepTheirBits) {
  SRubyRecord record;
  record.SetDistance(0.125);
  record.SetPosition(-0.125);
  EXPECT_EQ(record.GetBytes()[6], 13);
  EXPECT_DOUBLE_EQ(record.GetPosition(), -0.13);
  record.SetAlignA(3);
  record.SetAlignB(8);
  record.SetAlignA(1);
  EXPECT_EQ(record.GetFlags(), 9);
}
