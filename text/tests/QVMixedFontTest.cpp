#include <gtest/gtest.h>

#include "foundation/QVIdentifierRegistry.h"
#include "text/QVMixedFont.h"
#include "text/TextCharacterClass.h"

using namespace Quivane;

namespace {

class QVMixedFontTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  static SInstalledFont Family(const char* name) { return {QVString(name), 12.0, 1}; }
};

}  // namespace

TEST_F(QVMixedFontTest, ClassFamiliesServeTheirClassAndTheBaseTheRest) {
  QVMixedFont font;
  font.SetBaseFont(Family("A"));
  font.SetClassFont(QVMixedFont::ClassKey(kCharClassKana), Family("B"), 80.0);
  EXPECT_EQ(*font.GetFamilyNameForChar(u'\u3042'), QVString("B"));
  EXPECT_DOUBLE_EQ(font.GetRatioForChar(u'\u3042'), 80.0);
  for (char16_t unit : {u'\u6F22', u'x', u'\n', u'~'}) {
    EXPECT_EQ(*font.GetFamilyNameForChar(unit), QVString("A")) << int(unit);
    EXPECT_DOUBLE_EQ(font.GetRatioForChar(unit), 100.0);
  }
  font.SetClassFont(QVMixedFont::ClassKey(kCharClassAscii), Family("C"), 90.0);
  EXPECT_EQ(*font.GetFamilyNameForChar(u'~'), QVString("C"));
  EXPECT_EQ(font.GetFontInfo(QVMixedFont::BaseKey())->GetStyle(), 1);
}

TEST_F(QVMixedFontTest, WithoutFamiliesThereIsNoAnswer) {
  const QVMixedFont font;
  EXPECT_EQ(font.GetFontInfoForChar(u'a'), nullptr);
  EXPECT_EQ(font.GetFamilyNameForChar(u'a'), nullptr);
  EXPECT_DOUBLE_EQ(font.GetRatioForChar(u'a'), 1.0);
}

TEST_F(QVMixedFontTest, SettingTheBaseTwiceKeepsTheSecond) {
  QVMixedFont font;
  font.SetBaseFont(Family("A"));
  font.SetBaseFont(Family("B"));
  EXPECT_EQ(font.GetFontInfo(QVMixedFont::BaseKey())->GetFamilyName(), QVString("B"));
  EXPECT_FALSE(font.IsMixed());
  EXPECT_EQ(font.GetUniqueName(), nullptr);
}

TEST_F(QVMixedFontTest, AClassFamilyNamesTheFontOnce) {
  QVMixedFont font;
  font.SetDisplayName(std::make_shared<QVString>(u"Mine"));
  font.SetBaseFont(Family("A"));
  EXPECT_EQ(*font.GetKey(), QVString(u"Mine"));
  font.SetClassFont(QVMixedFont::ClassKey(kCharClassIdeograph), Family("B"), 100.0);
  ASSERT_TRUE(font.IsMixed());
  const std::shared_ptr<QVString> unique = font.GetUniqueName();
  ASSERT_TRUE(unique);
  EXPECT_EQ(unique->GetLength(), 29);
  EXPECT_EQ(unique->At(0), u':');
  EXPECT_EQ(font.GetKey(), unique);
  font.SetClassFont(QVMixedFont::ClassKey(kCharClassLatin), Family("C"), 100.0);
  EXPECT_EQ(font.GetUniqueName(), unique);
}

TEST_F(QVMixedFontTest, UniqueNamesAreBase36OfBothHalves) {
  uint8_t bytes[16] = {};
  bytes[7] = 35;
  for (int i = 8; i < 16; ++i) bytes[i] = 0xFF;
  // 2^64 - 1 in base 36 is 3W5E11264SGSF.
  EXPECT_EQ(MakeUniqueFontName(QVUuid(bytes, 16)), QVString(u":0000000000000Z03W5E11264SGSF"));
}
