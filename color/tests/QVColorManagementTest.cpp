#include <gtest/gtest.h>

#include <filesystem>

#include "color/QVColorManagement.h"
#include "foundation/services/ColorProfiles.h"
#include "foundation/services/tests/IccTestProfiles.h"

using namespace Quivane;

TEST(QVColorManagement, StartsWithItsDefaultsAndEverythingStale) {
  QVColorManagement cm;
  EXPECT_EQ(cm.GetEngineKind(), 2);
  EXPECT_EQ(cm.GetRenderingIntent(), 1);
  EXPECT_TRUE(cm.AreTransformsStale());
  EXPECT_TRUE(cm.AreTablesStale());
  int32_t enabled = 9;
  SAdjustmentCurveBlock curves;
  SAdjustmentLevelBlock levels;
  curves[5].count = 7;
  cm.GetAdjustment(enabled, curves, levels);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(curves[5].count, 2);
  EXPECT_EQ(curves[5].points[1][0], 0xFFFF);
  EXPECT_EQ(curves[5].points[2][0], 0);
  EXPECT_EQ(levels[31].inputMiddle, 0x7FFF);
}

TEST(QVColorManagement, AdjustmentIsCopiedWhole) {
  QVColorManagement cm;
  SAdjustmentCurveBlock curves{};
  curves[0].count = 3;
  curves[0].points[2] = {0x8000, 0x9000};
  SAdjustmentLevelBlock levels{};
  levels[3].outputWhite = 0x1234;
  cm.SetAdjustment(1, curves, levels);
  int32_t enabled = 0;
  SAdjustmentCurveBlock curvesOut;
  SAdjustmentLevelBlock levelsOut;
  cm.GetAdjustment(enabled, curvesOut, levelsOut);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(curvesOut, curves);
  EXPECT_EQ(levelsOut, levels);
}

TEST(QVColorManagement, ProfilesSetTheirColourSpacesAndTheRgbCmykPair) {
  IccTestProfiles profiles;
  QVColorManagement cm;
  EXPECT_FALSE(cm.IsCrossSpace());
  cm.SetSourceProfile(profiles.srgb);
  cm.SetDestinationProfile(profiles.cmyk);
  EXPECT_EQ(cm.GetSourceColorSpace(), kColorSpaceRGB);
  EXPECT_EQ(cm.GetDestinationColorSpace(), kColorSpaceCMYK);
  EXPECT_TRUE(cm.IsCrossSpace());
  cm.SetSourceProfile(profiles.cmyk);
  cm.SetDestinationProfile(profiles.srgb);
  EXPECT_TRUE(cm.IsCrossSpace());
  cm.SetDestinationProfile(profiles.gray);
  EXPECT_FALSE(cm.IsCrossSpace());
  // The same path again (in other letter case) is not read again, even if the file changed.
  std::filesystem::copy_file(profiles.systemFolder + "/display-rgb.icc", profiles.systemFolder + "/Gray.ICM",
                             std::filesystem::copy_options::overwrite_existing);
  cm.SetDestinationProfile(IccTestProfiles::ProgramPath(profiles.systemFolder + "/gray.icm"));
  EXPECT_EQ(cm.GetDestinationColorSpace(), kColorSpaceGray);
}
