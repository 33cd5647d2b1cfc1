#include <gtest/gtest.h>

#include "appcore/colors/QVApplicationColor.h"
#include "foundation/QVException.h"

using namespace Quivane;

TEST(QVApplicationColor, UseBeforeCreateThrowsCodeOne) {
  try {
    QVApplicationColor::GetShade();
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST(QVApplicationColor, StartsLightAndListsSeventeenEntries) {
  QVApplicationColor::Create();
  QVApplicationColor::Set(3, QVRGBColor::From8(1, 2, 3));
  QVApplicationColor::Create();  // keeps the table
  EXPECT_TRUE(QVApplicationColor::Get(3).IsEqual(QVRGBColor::From8(1, 2, 3)));
  EXPECT_TRUE(QVApplicationColor::Get(12).IsEqual(QVRGBColor::From8(0, 0, 0)));
  EXPECT_TRUE(QVApplicationColor::Get(1).IsEqual(QVRGBColor::From8(244, 247, 252)));
  EXPECT_EQ(QVApplicationColor::GetShade(), 0);
  std::vector<QVRGBColor> colors(20);
  QVApplicationColor::GetColorList(colors);
  ASSERT_EQ(colors.size(), 17u);
  EXPECT_TRUE(colors[16].IsEqual(QVRGBColor::From8(200, 200, 200)));
  QVApplicationColor::Destroy();
}
