#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "color/QVColorManagement.h"
#include "foundation/services/ColorProfiles.h"
#include "foundation/services/tests/IccTestProfiles.h"
#include "raster/OffscreenColorTransform.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

using namespace Quivane;

namespace {

// The same conversion made by the colour library directly, 16 bits a channel.
class LibraryTransform {
 public:
  LibraryTransform(const std::string& from, const std::string& to, cmsUInt32Number inType,
                   cmsUInt32Number outType) {
    cmsHPROFILE in = cmsOpenProfileFromFile(from.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(to.c_str(), "r");
    m_transform = cmsCreateTransform(in, inType, out, outType, INTENT_PERCEPTUAL, cmsFLAGS_HIGHRESPRECALC);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
  }
  ~LibraryTransform() { cmsDeleteTransform(m_transform); }
  std::array<uint16_t, 4> operator()(std::array<uint16_t, 4> in) const {
    std::array<uint16_t, 4> out{};
    cmsDoTransform(m_transform, in.data(), out.data(), 1);
    return out;
  }

 private:
  cmsHTRANSFORM m_transform;
};

void ExpectNear(int expected, int actual, const char* what) {
  EXPECT_LE(std::abs(expected - actual), 1) << what;
}

class QVColorManagementTransform : public SwapMemoryTest {
 protected:
  IccTestProfiles profiles;
  std::string Rgb() const { return profiles.systemFolder + "/display-rgb.icc"; }
  std::string Cmyk() const { return profiles.systemFolder + "/press.icc"; }
};

TEST_F(QVColorManagementTransform, EightBitConversionsFollowTheProfiles) {
  QVColorManagement cm;
  cm.SetSourceProfile(profiles.srgb);
  cm.SetDestinationProfile(profiles.cmyk);
  EXPECT_EQ(2, cm.GetInputColorSpace());
  EXPECT_EQ(6, cm.GetOutputColorSpace());
  const LibraryTransform toCmyk(Rgb(), Cmyk(), TYPE_RGB_16, TYPE_CMYK_16);
  const LibraryTransform toRgb(Cmyk(), Rgb(), TYPE_CMYK_16, TYPE_RGB_16);
  uint8_t c = 0, m = 0, y = 0, k = 0;
  cm.ConvertRGBToCMYK8(c, m, y, k, 200, 40, 90);
  const auto cmyk = toCmyk({200 * 257, 40 * 257, 90 * 257, 0});
  ExpectNear(cmyk[0] >> 8, c, "cyan");
  ExpectNear(cmyk[1] >> 8, m, "magenta");
  ExpectNear(cmyk[2] >> 8, y, "yellow");
  ExpectNear(cmyk[3] >> 8, k, "black");
  // No adjustment tables yet: the finishing step keeps the values.
  const std::array<uint8_t, 4> before{c, m, y, k};
  cm.FinishCMYK8(c, m, y, k);
  EXPECT_EQ(before, (std::array<uint8_t, 4>{c, m, y, k}));

  uint8_t r = 0, g = 0, b = 0;
  cm.ConvertCMYKToRGB8(r, g, b, 30, 160, 90, 20);
  const auto rgb = toRgb({30 * 257, 160 * 257, 90 * 257, 20 * 257});
  ExpectNear(rgb[0] >> 8, r, "red");
  ExpectNear(rgb[1] >> 8, g, "green");
  ExpectNear(rgb[2] >> 8, b, "blue");

  // The general conversion reads an RGB pixel as blue, green, red bytes and writes CMYK.
  const uint8_t in[4] = {90, 40, 200, 0};
  uint8_t out[4] = {0, 0, 0, 0};
  cm.ConvertPixel8(out, in);
  ExpectNear(cmyk[0] >> 8, out[0], "general cyan");
  ExpectNear(cmyk[3] >> 8, out[3], "general black");
}

TEST_F(QVColorManagementTransform, WithoutProfilesNothingChanges) {
  QVColorManagement cm;
  uint8_t r = 1, g = 2, b = 3;
  cm.ConvertRGB8(r, g, b);
  EXPECT_EQ((std::array<uint8_t, 3>{1, 2, 3}), (std::array<uint8_t, 3>{r, g, b}));
  uint8_t c = 4, m = 5, y = 6, k = 7;
  cm.ConvertRGBToCMYK8(c, m, y, k, 10, 20, 30);
  EXPECT_EQ((std::array<uint8_t, 4>{4, 5, 6, 7}), (std::array<uint8_t, 4>{c, m, y, k}));
  // An engine other than 1 or 2 builds nothing either.
  cm.SetSourceProfile(profiles.srgb);
  cm.SetDestinationProfile(profiles.srgb);
  cm.SetEngineKind(3);
  cm.ConvertRGB8(r, g, b);
  EXPECT_EQ((std::array<uint8_t, 3>{1, 2, 3}), (std::array<uint8_t, 3>{r, g, b}));
}

TEST_F(QVColorManagementTransform, ConvertsAColourImageIntoACmykImage) {
  auto cm = std::make_shared<QVColorManagement>();
  cm->SetSourceProfile(profiles.srgb);
  cm->SetDestinationProfile(profiles.cmyk);
  auto source = QVVOffscreen::CreateShared();
  source->SetupFourChannel(4, 1, 1);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupCMYK(4, 1, 1);
  PokePixel(*source, 0, 0, 255, {90, 40, 200, 0});
  PokePixel(*source, 1, 0, 0, {90, 40, 200, 0});
  ASSERT_EQ(1, TransformOffscreenColorsInBounds(destination.get(), source.get(), cm));
  const auto cmyk =
      LibraryTransform(Rgb(), Cmyk(), TYPE_RGB_16, TYPE_CMYK_16)({200 * 257, 40 * 257, 90 * 257, 0});
  PixelProbe probe(*destination);
  EXPECT_EQ(255u, probe.Alpha(0, 0));
  for (int32_t i = 0; i < 4; ++i)
    ExpectNear(cmyk[static_cast<size_t>(i)] >> 8, static_cast<int>(probe.Image(0, 0, i)), "pixel");
  EXPECT_EQ(0u, probe.Alpha(1, 0));
}

}  // namespace
