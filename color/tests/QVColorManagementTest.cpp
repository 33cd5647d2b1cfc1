#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "color/QVColorManagement.h"
#include "color/QVColorManagementInfoset.h"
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

TEST(QVColorManagement, AFreshInfosetSelectsTheLibraryIntentOneAndNoProfiles) {
  IccTestProfiles profiles;
  auto cm = std::make_shared<QVColorManagement>();
  cm->SetEngineKind(1);
  cm->SetRenderingIntent(3);
  cm->SetSourceProfile(profiles.srgb);
  cm->SetDestinationProfile(profiles.cmyk);
  QVColorManagement::ApplyInfoset(cm, std::make_shared<QVColorManagementInfoset>(), 2);
  EXPECT_EQ(cm->GetEngineKind(), 2);
  EXPECT_EQ(cm->GetRenderingIntent(), 1);
  EXPECT_EQ(cm->GetSourceProfile().GetLength(), 0);
  EXPECT_EQ(cm->GetDestinationProfile().GetLength(), 0);
  EXPECT_EQ(cm->IsEnabled(), 0);
}

TEST(QVColorManagement, InfosetOrderChoosesWhichProfileIsTheSource) {
  IccTestProfiles profiles;
  auto infoset = std::make_shared<QVColorManagementInfoset>();
  infoset->SetRenderingIntent(3);
  infoset->SetRGBProfilePath(profiles.srgb);
  infoset->SetCMYKProfilePath(profiles.cmyk);
  SAdjustmentCurveBlock curves;
  SAdjustmentLevelBlock levels;
  curves[2].count = 5;
  for (int32_t order : {2, 6}) {
    auto cm = std::make_shared<QVColorManagement>();
    cm->SetAdjustment(1, curves, levels);
    QVColorManagement::ApplyInfoset(cm, infoset, order);
    const bool rgbSource = order == 2;
    EXPECT_EQ(cm->GetSourceColorSpace(), rgbSource ? kColorSpaceRGB : kColorSpaceCMYK) << order;
    EXPECT_EQ(cm->GetDestinationColorSpace(), rgbSource ? kColorSpaceCMYK : kColorSpaceRGB) << order;
    EXPECT_EQ(cm->GetRenderingIntent(), 3);
    EXPECT_FALSE(cm->AreTransformsStale()) << "applying builds the transforms";
    EXPECT_EQ(cm->IsEnabled(), 1);
    int32_t enabled = 0;
    SAdjustmentCurveBlock keptCurves;
    cm->GetAdjustment(enabled, keptCurves, levels);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(keptCurves[2].count, 5);
  }
}

TEST(QVColorManagement, ApplyingWithoutATargetOrChoicesDoesNothing) {
  auto cm = std::make_shared<QVColorManagement>();
  cm->SetRenderingIntent(4);
  QVColorManagement::ApplyInfoset(cm, nullptr, 2);
  EXPECT_EQ(cm->GetRenderingIntent(), 4);
  QVColorManagement::ApplyInfoset(nullptr, std::make_shared<QVColorManagementInfoset>(), 2);
}
