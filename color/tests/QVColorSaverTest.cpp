#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>

#include "color/ColorConversions.h"
#include "color/QVColorManagement.h"
#include "color/QVColorSaver.h"
#include "color/tests/ColorTestSupport.h"

using namespace Quivane;

namespace {

constexpr uint32_t kRGB = 1, kCMYK = 2, kHSV = 4, kHLS = 8;

QVHSVColor HSV16(uint16_t h, uint16_t s, uint16_t v) {
  QVHSVColor hsv;
  hsv.Set16(h, s, v);
  return hsv;
}

}  // namespace

TEST(QVColorSaver, StartsBlackInRGB) {
  const QVColorSaver saver;
  EXPECT_EQ(saver.GetForm(), QVColorSaver::kFormRGB);
  EXPECT_EQ(saver.GetValidForms(), kRGB);
  EXPECT_TRUE(saver.GetRGB().IsEqual(QVRGBColor::From8(0, 0, 0)));
  EXPECT_FALSE(saver.IsColorManagementEnabled());
}

TEST(QVColorSaver, CMYKWithoutColourManagementReadsBlackAndKeepsItsValue) {
  QVColorSaver saver;
  const QVCMYKColor cmyk = QVCMYKColor::From8(10, 20, 30, 40);
  saver.SetCMYK(cmyk);
  EXPECT_EQ(saver.GetForm(), QVColorSaver::kFormCMYK);
  EXPECT_TRUE(saver.GetRGB().IsEqual(QVRGBColor()));
  EXPECT_TRUE(saver.GetHSV().IsEqual(QVHSVColor()));
  EXPECT_TRUE(saver.GetHLS().IsEqual(QVHLSColor()));
  EXPECT_EQ(saver.GetCMYK(), cmyk);

  QVColorSaver rgb;
  rgb.SetRGB(QVRGBColor::From8(200, 100, 50));
  EXPECT_EQ(rgb.GetCMYK(), QVCMYKColor::From8(0, 0, 0, 0));
  EXPECT_EQ(rgb.GetValidForms(), kRGB | kCMYK);
}

TEST(QVColorSaver, FormsDeriveThroughRGBAndCache) {
  QVColorSaver saver;
  saver.SetHSV(HSV16(20000, 40000, 50000));
  EXPECT_EQ(saver.GetValidForms(), kHSV);
  const QVRGBColor rgb = saver.GetRGB();
  EXPECT_TRUE(rgb.IsEqual(HSVToRGB(HSV16(20000, 40000, 50000))));
  EXPECT_TRUE(saver.GetHLS().IsEqual(RGBToHLS(rgb)));
  EXPECT_EQ(saver.GetValidForms(), kHSV | kRGB | kHLS);
  // The RGB colour it already derives changes nothing, the form stays HSV.
  saver.SetRGB(rgb);
  EXPECT_EQ(saver.GetForm(), QVColorSaver::kFormHSV);
  EXPECT_EQ(saver.GetHSV().GetHue16(), 20000);
  saver.SetRGB(QVRGBColor::From8(1, 2, 3));
  EXPECT_EQ(saver.GetForm(), QVColorSaver::kFormRGB);
  EXPECT_EQ(saver.GetValidForms(), kRGB);
}

TEST(QVColorSaver, ComparesInTheReceiversForm) {
  // A grey in HSV with a hue: the RGB forms agree, the HSV forms do not.
  QVColorSaver hsv;
  hsv.SetHSV(HSV16(10000, 0, 65535));
  QVColorSaver rgb;
  rgb.SetWhite();
  EXPECT_TRUE(rgb.IsEqual(hsv));
  EXPECT_FALSE(hsv.IsEqual(rgb));
}

TEST(QVColorSaver, AssignFormsKeepsEachStoredValue) {
  QVColorSaver rgb;
  rgb.SetRGB(QVRGBColor::From8(10, 20, 30));
  QVColorSaver hsv;
  hsv.SetHSV(HSV16(1, 2, 3));
  QVColorSaver merged;
  merged.SetHLS(QVHLSColor(5, 6, 7, 16));
  merged.AssignForms({rgb, hsv});
  EXPECT_EQ(merged.GetForm(), QVColorSaver::kFormRGB);
  EXPECT_EQ(merged.GetValidForms(), kRGB | kHSV);
  EXPECT_TRUE(merged.GetRGB().IsEqual(QVRGBColor::From8(10, 20, 30)));
  EXPECT_TRUE(merged.GetHSV().IsEqual(HSV16(1, 2, 3)));
  merged.AssignForms({});
  EXPECT_EQ(merged.GetValidForms(), kRGB);
  EXPECT_TRUE(merged.GetRGB().IsEqual(QVRGBColor()));
}

class QVColorSaverManaged : public ColorTestFixture {
 protected:
  std::shared_ptr<QVColorManagement> Management() {
    auto cm = std::make_shared<QVColorManagement>();
    cm->SetSourceProfile(profiles.srgb);
    cm->SetDestinationProfile(profiles.cmyk);
    return cm;
  }

  // One pixel through a transform of the colour library between the two profiles, in the
  // direction the formats give.
  void DirectTransform(cmsUInt32Number inFormat, cmsUInt32Number outFormat, const uint8_t* in, uint8_t* out) {
    cmsHPROFILE rgb = cmsOpenProfileFromFile((profiles.systemFolder + "/display-rgb.icc").c_str(), "r");
    cmsHPROFILE cmyk = cmsOpenProfileFromFile((profiles.systemFolder + "/press.icc").c_str(), "r");
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(cmyk, nullptr);
    const bool fromRGB = T_CHANNELS(inFormat) == 3;
    cmsHTRANSFORM transform = cmsCreateTransform(fromRGB ? rgb : cmyk, inFormat, fromRGB ? cmyk : rgb,
                                                 outFormat, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(transform, nullptr);
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
  }
};

TEST_F(QVColorSaverManaged, AttachingDropsWhatDependsOnIt) {
  QVColorSaver cmyk;
  cmyk.SetCMYK(QVCMYKColor::From8(0, 200, 200, 0));
  cmyk.GetRGB();
  cmyk.GetHSV();
  cmyk.GetHLS();
  cmyk.SetColorManagement(Management());
  EXPECT_EQ(cmyk.GetValidForms(), kCMYK);

  QVColorSaver rgb;
  rgb.SetRGB(QVRGBColor::From8(200, 20, 20));
  rgb.GetCMYK();
  rgb.GetHSV();
  rgb.SetColorManagement(Management());
  EXPECT_EQ(rgb.GetValidForms(), kRGB | kHSV);
  EXPECT_TRUE(rgb.HasCMYK());
}

// The CMYK form matches a direct transform of the colour library with the same profiles.
TEST_F(QVColorSaverManaged, CMYKFormFollowsTheProfiles) {
  QVColorSaver saver;
  saver.SetColorManagement(Management());
  saver.SetRGB(QVRGBColor::From8(200, 60, 30));
  const QVCMYKColor cmyk = saver.GetCMYK();

  uint8_t out[4] = {};
  const uint8_t in[3] = {200, 60, 30};
  DirectTransform(TYPE_RGB_8, TYPE_CMYK_8, in, out);
  EXPECT_LE(std::abs(cmyk.GetCyan8() - out[0]), 2);
  EXPECT_LE(std::abs(cmyk.GetMagenta8() - out[1]), 2);
  EXPECT_LE(std::abs(cmyk.GetYellow8() - out[2]), 2);
  EXPECT_LE(std::abs(cmyk.GetBlack8() - out[3]), 2);
  EXPECT_GT(cmyk.GetMagenta8(), 100);

  // Back to RGB through the CMYK form.
  QVColorSaver back;
  back.SetColorManagement(saver.GetColorManagement());
  back.SetCMYK(cmyk);
  const QVRGBColor rgb = back.GetRGB();
  const uint8_t cmyk8[4] = {cmyk.GetCyan8(), cmyk.GetMagenta8(), cmyk.GetYellow8(), cmyk.GetBlack8()};
  uint8_t rgb8[3] = {};
  DirectTransform(TYPE_CMYK_8, TYPE_RGB_8, cmyk8, rgb8);
  EXPECT_LE(std::abs(rgb.GetRed8() - rgb8[0]), 2);
  EXPECT_LE(std::abs(rgb.GetGreen8() - rgb8[1]), 2);
  EXPECT_LE(std::abs(rgb.GetBlue8() - rgb8[2]), 2);
}
