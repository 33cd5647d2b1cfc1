#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "color/ColorConversions.h"

using namespace Quivane;

namespace {

QVRGBColor RGB16(uint16_t r, uint16_t g, uint16_t b) { return QVRGBColor::From16(r, g, b); }

void ExpectRGB16(const QVRGBColor& c, uint16_t r, uint16_t g, uint16_t b) {
  EXPECT_EQ(c.GetRed16(), r);
  EXPECT_EQ(c.GetGreen16(), g);
  EXPECT_EQ(c.GetBlue16(), b);
}

}  // namespace

TEST(ColorConversions, RGBToHSVOfPrimariesAndGreys) {
  const QVHSVColor green = RGBToHSV(RGB16(0, 65535, 0));
  EXPECT_EQ(green.GetHue16(), 21845);
  EXPECT_EQ(green.GetSaturation16(), 65535);
  EXPECT_EQ(green.GetValue16(), 65535);
  EXPECT_EQ(RGBToHSV(RGB16(0, 0, 65535)).GetHue16(), 43690);
  for (uint16_t grey : {0, 1, 30000, 65535}) {
    const QVHSVColor hsv = RGBToHSV(RGB16(grey, grey, grey));
    EXPECT_EQ(hsv.GetHue16(), 0);
    EXPECT_EQ(hsv.GetSaturation16(), 0);
    EXPECT_EQ(hsv.GetValue16(), grey);
    const QVHLSColor hls = RGBToHLS(RGB16(grey, grey, grey));
    EXPECT_EQ(hls.GetHue16(), 0);
    EXPECT_EQ(hls.GetSaturation16(), 0);
  }
}

TEST(ColorConversions, HueOfFullTurnLandsBeforeRed) {
  QVHSVColor hsv;
  hsv.Set16(65535, 65535, 65535);
  ExpectRGB16(HSVToRGB(hsv), 65535, 0, 1092);
  hsv.Set16(0, 65535, 65535);
  ExpectRGB16(HSVToRGB(hsv), 65535, 0, 0);
}

TEST(ColorConversions, HLSToRGBEdgeValues) {
  QVHLSColor hls;
  hls.Set16(0, 32767, 65535);
  ExpectRGB16(HLSToRGB(hls), 65534, 0, 0);
  for (uint16_t hue : {0, 12345, 65535}) {
    hls.Set16(hue, 65535, 40000);
    ExpectRGB16(HLSToRGB(hls), 65535, 65535, 65535);
  }
}

TEST(ColorConversions, GreysKeepTheirHueBetweenHSVAndHLS) {
  QVHSVColor grey;
  grey.Set16(10000, 0, 30000);
  const QVHLSColor hls = HSVToHLS(grey);
  EXPECT_EQ(hls.GetHue16(), 10000);
  EXPECT_EQ(hls.GetSaturation16(), 0);
  EXPECT_EQ(HLSToHSV(hls).GetHue16(), 10000);
}

// Round trips stay within a few 16-bit steps (the hue's quantisation, times six sectors) of a textbook double
// conversion, computed here without the truncations of the real one.
TEST(ColorConversions, RoundTripsFollowTheTextbookModels) {
  const uint16_t cases[][3] = {{65535, 0, 0},     {1000, 50000, 20000},  {40000, 40000, 1},   {12, 13, 60000},
                               {65535, 65535, 0}, {30000, 29000, 28000}, {50000, 2000, 50000}};
  for (const auto& c : cases) {
    const QVRGBColor rgb = RGB16(c[0], c[1], c[2]);
    const QVRGBColor viaHSV = HSVToRGB(RGBToHSV(rgb));
    const QVRGBColor viaHLS = HLSToRGB(RGBToHLS(rgb));
    EXPECT_LE(std::abs(viaHSV.GetRed16() - c[0]), 8);
    EXPECT_LE(std::abs(viaHSV.GetGreen16() - c[1]), 8);
    EXPECT_LE(std::abs(viaHSV.GetBlue16() - c[2]), 8);
    EXPECT_LE(std::abs(viaHLS.GetRed16() - c[0]), 8);
    EXPECT_LE(std::abs(viaHLS.GetGreen16() - c[1]), 8);
    EXPECT_LE(std::abs(viaHLS.GetBlue16() - c[2]), 8);
    const double mx = std::max({c[0], c[1], c[2]}) / 65535.0;
    const double mn = std::min({c[0], c[1], c[2]}) / 65535.0;
    EXPECT_NEAR(RGBToHSV(rgb).GetValue16(), mx * 65535, 1);
    EXPECT_NEAR(RGBToHLS(rgb).GetLightness16(), (mx + mn) / 2 * 65535, 1);
  }
}

TEST(ColorConversions, CMYKWithoutColourManagementIsZero) {
  const QVCMYKColor cmyk = RGBToCMYK(RGB16(1, 2, 3), nullptr);
  EXPECT_EQ(cmyk, QVCMYKColor());
  EXPECT_TRUE(CMYKToRGB(QVCMYKColor::From8(1, 2, 3, 4), nullptr).IsEqual(QVRGBColor()));
}

// Expected values from an independent evaluation of the Lab formulas in Python.
TEST(ColorConversions, LabToRGB) {
  struct SCase {
    uint16_t l;
    int16_t a, b;
    uint8_t r, g, bl;
  };
  const SCase cases[] = {{5000, 3000, -2000, 146, 105, 145},
                         {10000, 0, 0, 254, 255, 254},
                         {2500, -12800, 12700, 0, 79, 0},
                         {0, 0, 0, 0, 0, 0}};
  for (const SCase& c : cases) {
    const QVRGBColor rgb = LabToRGB(c.l, c.a, c.b);
    EXPECT_EQ(rgb.GetRed8(), c.r) << c.l;
    EXPECT_EQ(rgb.GetGreen8(), c.g) << c.l;
    EXPECT_EQ(rgb.GetBlue8(), c.bl) << c.l;
  }
}
