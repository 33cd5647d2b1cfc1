#include <gtest/gtest.h>

#include <algorithm>

#include "appcore/colors/InterfaceColorScheme.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/colors/RedrawAllWindows.h"
#include "foundation/QVException.h"

using namespace Quivane;

namespace {

class InterfaceColorSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVApplicationColor::Create();
    SetRedrawAllWindowsHook([this] { ++redraws; });
    CreateInterfaceColorScheme();
  }
  void TearDown() override {
    DestroyInterfaceColorScheme();
    SetRedrawAllWindowsHook(nullptr);
    QVApplicationColor::Destroy();
  }

  static void ExpectColor(int index, uint8_t r, uint8_t g, uint8_t b) {
    const QVRGBColor& c = QVApplicationColor::Get(index);
    EXPECT_EQ(c.GetRed8(), r) << index;
    EXPECT_EQ(c.GetGreen8(), g) << index;
    EXPECT_EQ(c.GetBlue8(), b) << index;
  }

  int redraws = 0;
};

// The 16-bit value channel of a colour: the largest of its components.
int Value16(const QVRGBColor& c) { return std::max({c.GetRed16(), c.GetGreen16(), c.GetBlue16()}); }

}  // namespace

TEST_F(InterfaceColorSchemeTest, LightAtCreationAndDarkAtBrightnessZeroAreTheTables) {
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(GetInterfaceBrightness(), 0);
  ExpectColor(1, 244, 247, 252);
  ExpectColor(12, 244, 247, 252);
  ExpectColor(15, 96, 97, 99);
  SetInterfaceColorScheme(2, 0);
  const uint8_t dark[16][3] = {{122, 123, 126}, {200, 200, 200}, {77, 77, 78}, {77, 77, 78},
                               {122, 123, 126}, {240, 240, 240}, {53, 54, 56}, {0, 0, 0},
                               {255, 255, 255}, {255, 255, 255}, {0, 0, 255},  {160, 164, 168},
                               {129, 192, 224}, {129, 192, 224}, {64, 64, 64}, {66, 66, 66}};
  for (int i = 0; i < 16; ++i) ExpectColor(i + 1, dark[i][0], dark[i][1], dark[i][2]);
  EXPECT_EQ(QVApplicationColor::GetShade(), -128);
  EXPECT_EQ(GetInterfaceColorScheme(), 2);
  SetInterfaceColorScheme(1, 0);
  EXPECT_EQ(QVApplicationColor::GetShade(), 0);
  ExpectColor(6, 0, 0, 0);
  EXPECT_EQ(redraws, 3);
}

TEST_F(InterfaceColorSchemeTest, TheSameSchemeTwiceRedrawsNothing) {
  SetInterfaceColorScheme(2, 5);
  const int after = redraws;
  QVApplicationColor::Set(1, QVRGBColor::From8(9, 9, 9));
  SetInterfaceColorScheme(2, 5);
  EXPECT_EQ(redraws, after);
  ExpectColor(1, 9, 9, 9);
}

TEST_F(InterfaceColorSchemeTest, BrightnessMovesOnlyTheAdjustedEntries) {
  SetInterfaceColorScheme(1, 200);
  // Entry 1 is near full value already: it stops at full value instead of wrapping.
  EXPECT_EQ(Value16(QVApplicationColor::Get(1)), 65535);
  EXPECT_EQ(Value16(QVApplicationColor::Get(16)), 65535);
  ExpectColor(2, 64, 64, 64);
  ExpectColor(12, 244, 247, 252);
  SetInterfaceColorScheme(2, -10);
  // Grey 66 (value 66 × 257) darkened by 4360.
  EXPECT_NEAR(Value16(QVApplicationColor::Get(16)), 66 * 257 - 4360, 1);
  ExpectColor(6, 240, 240, 240);
}

TEST(InterfaceColorScheme, AdjustmentKeepsHueAndClampsAtBlack) {
  const QVRGBColor red = QVRGBColor::From8(200, 0, 0);
  EXPECT_TRUE(AdjustColorBrightness(red, 0).IsEqual(red));
  const QVRGBColor brighter = AdjustColorBrightness(red, 10);
  EXPECT_NEAR(brighter.GetRed16(), 200 * 257 + 4360, 1);
  EXPECT_EQ(brighter.GetGreen16(), 0);
  EXPECT_TRUE(AdjustColorBrightness(red, -1000).IsEqual(QVRGBColor::From16(0, 0, 0)));
}

TEST(InterfaceColorScheme, WithoutTheRecordOperationsThrowCodeOne) {
  try {
    SetInterfaceColorScheme(2, 0);
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}
