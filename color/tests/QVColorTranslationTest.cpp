#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "color/QVColorManagement.h"
#include "color/QVColorTranslation.h"
#include "color/QVColorTranslationTable.h"
#include "color/tests/ColorTestSupport.h"
#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/ColorProfiles.h"
#include "foundation/services/tests/LcmsRgbChain.h"

using namespace Quivane;

namespace {

QVString g_screenProfile;

bool ScreenProbe(QVString& path) {
  path = g_screenProfile;
  return path.GetLength() != 0;
}

using RGB = std::array<int, 3>;

RGB Translated(QVColorTranslation& translation, RGB in, int32_t expectedResult = 1) {
  uint8_t r = static_cast<uint8_t>(in[0]), g = static_cast<uint8_t>(in[1]), b = static_cast<uint8_t>(in[2]);
  EXPECT_EQ(expectedResult, translation.TranslateRGB(r, g, b));
  return {r, g, b};
}

class QVColorTranslationTest : public ColorTestFixture {
 protected:
  void SetUp() override {
    ColorTestFixture::SetUp();
    g_screenProfile = display;
    SetDisplayProfileProbe(ScreenProbe);
  }
  void TearDown() override {
    SetDisplayProfileProbe(nullptr);
    ColorTestFixture::TearDown();
  }

  // The colour library's own chain, 8 bits a channel, with the translation's intents.
  RGB Direct(const std::vector<std::string>& paths, std::vector<cmsUInt32Number> intents, RGB in) const {
    const LcmsRgbChain chain(paths, std::move(intents));
    if (!chain.IsValid()) {
      ADD_FAILURE() << "the library refused the chain";
      return in;
    }
    const uint8_t rgb[3] = {static_cast<uint8_t>(in[0]), static_cast<uint8_t>(in[1]),
                            static_cast<uint8_t>(in[2])};
    uint8_t out[3] = {};
    chain.Apply(rgb, out, 1);
    return {out[0], out[1], out[2]};
  }

  std::string Srgb() const { return profiles.systemFolder + "/display-rgb.icc"; }
  std::string Press() const { return profiles.systemFolder + "/press.icc"; }
};

void ExpectNear(const RGB& expected, const RGB& actual, int tolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(expected[c] - actual[c]), tolerance) << "channel " << c;
}

TEST_F(QVColorTranslationTest, WithoutSourceOrProofColoursPassThrough) {
  QVColorTranslation translation;
  EXPECT_EQ(1, translation.IsReady());
  EXPECT_EQ(1, translation.IsPassThrough());
  EXPECT_EQ((RGB{12, 200, 99}), Translated(translation, {12, 200, 99}));
  EXPECT_EQ(nullptr, translation.GetTable());
  EXPECT_EQ(0, CountWorkFiles());
}

TEST_F(QVColorTranslationTest, AMissingDisplayProfileIsNotReady) {
  g_screenProfile = QVString();
  QVColorTranslation translation;
  EXPECT_EQ(0, translation.IsReady());
  EXPECT_EQ((RGB{12, 200, 99}), Translated(translation, {12, 200, 99}, 0));
  // A screen profile that is no RGB profile is not taken either.
  g_screenProfile = profiles.cmyk;
  EXPECT_EQ(0, translation.IsReady());
  // The default RGB profile stands in for both.
  SetDefaultRGBProfilePath(display);
  EXPECT_EQ(1, translation.IsReady());
}

TEST_F(QVColorTranslationTest, ADocumentIsShownThroughTheDisplayProfileAndCached) {
  auto document = std::make_shared<QVColorManagement>();
  document->SetSourceProfile(profiles.srgb);
  QVColorTranslation translation;
  translation.SetColorSource(document);
  translation.SetProofProfile(profiles.srgb, 1);  // an RGB proof: the document's own profile
  ASSERT_EQ(1, translation.IsReady());
  const RGB expected =
      Direct({Srgb(), displaySystemPath}, {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, {200, 40, 90});
  ExpectNear(expected, Translated(translation, {200, 40, 90}), 2);
  const QVColorTranslationTable* table = translation.GetTable();
  ASSERT_NE(nullptr, table);
  uint8_t r = 200, g = 40, b = 90;
  ASSERT_EQ(1, table->LookupRGB(&r, &g, &b));
  const RGB cached{r, g, b};
  EXPECT_EQ(cached, Translated(translation, {200, 40, 90}));
  EXPECT_EQ(1, CountWorkFiles());
}

TEST_F(QVColorTranslationTest, AnRgbProofEqualToTheDisplayIgnoringCaseBuildsNoLegButCaches) {
  // Two files whose names differ only in case are one profile to the translation: the
  // sRGB copy would change every colour if a leg into the wide display were built.
  const std::string upper = profiles.systemFolder + "/WIDE-RGB.ICC";
  std::filesystem::copy_file(Srgb(), upper);
  QVColorTranslation translation;
  translation.SetProofProfile(IccTestProfiles::ProgramPath(upper), 3);
  ASSERT_EQ(1, translation.IsReady());
  EXPECT_EQ(0, translation.IsPassThrough());
  EXPECT_EQ((RGB{200, 40, 90}), Translated(translation, {200, 40, 90}));
  uint8_t r = 200, g = 40, b = 90;
  ASSERT_NE(nullptr, translation.GetTable());
  EXPECT_EQ(1, translation.GetTable()->LookupRGB(&r, &g, &b));
}

TEST_F(QVColorTranslationTest, ACmykProofWithoutSourceSimulatesThePressOnTheDisplay) {
  QVColorTranslation translation;
  translation.SetProofProfile(profiles.cmyk, 3);
  ASSERT_EQ(1, translation.IsReady());
  const RGB in{200, 40, 90};
  // The kind-2 legs: display RGB into the press with the proof intent, and back perceptually.
  // A device chain through the press names it twice: as output, then as input.
  const RGB expected = Direct(
      {displaySystemPath, Press(), Press(), displaySystemPath},
      {INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, in);
  ExpectNear(expected, Translated(translation, in), 3);
  // A change of intent builds the legs again.
  translation.SetProofProfile(profiles.cmyk, 1);
  ExpectNear(Direct({displaySystemPath, Press(), Press(), displaySystemPath},
                    {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, in),
             Translated(translation, in), 3);
}

TEST_F(QVColorTranslationTest, SwitchingTheCurvesDropsTheCachedColours) {
  QVColorTranslation translation;
  translation.SetProofProfile(profiles.cmyk, 1);
  const RGB plain = Translated(translation, {120, 130, 140});
  ASSERT_NE(nullptr, translation.GetTable());
  // Curves that print no black and full cyan.
  SSimulationChannelMaps maps{};
  maps[0].fill(255);
  translation.SetSimulationCurves(1, maps);
  EXPECT_EQ(nullptr, translation.GetTable());
  const RGB inked = Translated(translation, {120, 130, 140});
  EXPECT_NE(plain, inked);
  EXPECT_LT(inked[0], plain[0]);  // cyan takes red away
  translation.SetSimulationCurves(0, maps);
  EXPECT_EQ(nullptr, translation.GetTable());
  EXPECT_EQ(plain, Translated(translation, {120, 130, 140}));
}

TEST_F(QVColorTranslationTest, AModuleThatCannotConvertIsNotReady) {
  auto document = std::make_shared<QVColorManagement>();
  document->SetSourceProfile(profiles.notProfile);
  QVColorTranslation translation;
  translation.SetColorSource(document);
  translation.SetProofProfile(profiles.cmyk, 1);  // the unreadable source into the press
  EXPECT_EQ(0, translation.IsReady());
}

}  // namespace
