#include <gtest/gtest.h>

#include <vector>

#include "appcore/colors/QVApplicationColor.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

class QVApplicationColorTest : public ::testing::Test {
 protected:
  void TearDown() override { QVApplicationColor::Destroy(); }
};

void ExpectColor(const QVRGBColor& color, uint8_t red, uint8_t green, uint8_t blue) {
  EXPECT_EQ(red, color.GetRed8());
  EXPECT_EQ(green, color.GetGreen8());
  EXPECT_EQ(blue, color.GetBlue8());
}

TEST_F(QVApplicationColorTest, EveryOperationNeedsTheTable) {
  std::vector<QVRGBColor> list;
  EXPECT_EQ(1, CodeOf([] { QVApplicationColor::Get(1); }));
  EXPECT_EQ(1, CodeOf([] { QVApplicationColor::Set(1, QVRGBColor()); }));
  EXPECT_EQ(1, CodeOf([&list] { QVApplicationColor::GetColorList(list); }));
  EXPECT_EQ(1, CodeOf([] { QVApplicationColor::GetShade(); }));
  EXPECT_EQ(1, CodeOf([] { QVApplicationColor::SetShade(-128); }));
}

TEST_F(QVApplicationColorTest, StartsWithTheLightSchemeAndNoShade) {
  QVApplicationColor::Create();
  ExpectColor(QVApplicationColor::Get(1), 244, 247, 252);
  ExpectColor(QVApplicationColor::Get(12), 0, 0, 0);
  ExpectColor(QVApplicationColor::Get(13), 129, 192, 224);
  ExpectColor(QVApplicationColor::Get(16), 200, 200, 200);
  EXPECT_EQ(0, QVApplicationColor::GetShade());
}

TEST_F(QVApplicationColorTest, TheListIsExactlyTheTableWhateverTheVectorHeld) {
  QVApplicationColor::Create();
  QVApplicationColor::Set(7, QVRGBColor::From8(1, 2, 3));
  std::vector<QVRGBColor> list(20, QVRGBColor::From8(9, 9, 9));
  QVApplicationColor::GetColorList(list);
  ASSERT_EQ(17u, list.size());
  for (uint32_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(QVApplicationColor::Get(i).GetRed8(), list[i].GetRed8()) << i;
    EXPECT_EQ(QVApplicationColor::Get(i).GetBlue8(), list[i].GetBlue8()) << i;
  }
  ExpectColor(list[7], 1, 2, 3);
}

TEST_F(QVApplicationColorTest, SetAndShadeStickAndASecondCreateKeepsThem) {
  QVApplicationColor::Create();
  QVApplicationColor::Set(1, QVRGBColor::From8(122, 123, 126));
  QVApplicationColor::SetShade(-128);
  QVApplicationColor::Create();
  ExpectColor(QVApplicationColor::Get(1), 122, 123, 126);
  EXPECT_EQ(-128, QVApplicationColor::GetShade());
  QVApplicationColor::Destroy();
  QVApplicationColor::Create();
  ExpectColor(QVApplicationColor::Get(1), 244, 247, 252);
}

TEST_F(QVApplicationColorTest, AnIndexPastTheTableIsRefused) {
  QVApplicationColor::Create();
  EXPECT_EQ(2, CodeOf([] { QVApplicationColor::Get(17); }));
  EXPECT_EQ(2, CodeOf([] { QVApplicationColor::Set(17, QVRGBColor()); }));
  EXPECT_EQ(2, CodeOf([] { QVApplicationColor::Get(-1); }));
}

}  // namespace
}  // namespace Quivane
