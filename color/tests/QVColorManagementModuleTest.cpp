#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "color/QVICCColorManagementModule.h"
#include "color/QVSystemColorManagementModule.h"
#include "color/tests/ColorTestSupport.h"

using namespace Quivane;

namespace {

std::unique_ptr<QVColorManagementModule> MakeModule(int32_t moduleKind, int32_t outputKind,
                                                    int32_t inputKind) {
  if (moduleKind == 1) return std::make_unique<QVSystemColorManagementModule>(outputKind, inputKind);
  return std::make_unique<QVICCColorManagementModule>(outputKind, inputKind);
}

std::array<QVChannel, 4> Filled(uint32_t raw) {
  return {QVChannel::FromRaw(raw), QVChannel::FromRaw(raw), QVChannel::FromRaw(raw), QVChannel::FromRaw(raw)};
}

// A chain made by the colour library directly, 8 bits a channel.
class DirectChain {
 public:
  DirectChain(const std::vector<std::string>& paths, std::vector<cmsUInt32Number> intents, cmsUInt32Number in,
              cmsUInt32Number out) {
    for (const auto& path : paths) m_profiles.push_back(cmsOpenProfileFromFile(path.c_str(), "r"));
    std::vector<cmsBool> bpc(paths.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(paths.size(), 1.0);
    m_transform =
        cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(paths.size()), m_profiles.data(),
                                   bpc.data(), intents.data(), adaptation.data(), nullptr, 0, in, out, 0);
  }
  ~DirectChain() {
    if (m_transform) cmsDeleteTransform(m_transform);
    for (auto* profile : m_profiles) cmsCloseProfile(profile);
  }
  cmsHTRANSFORM Get() const { return m_transform; }

 private:
  std::vector<cmsHPROFILE> m_profiles;
  cmsHTRANSFORM m_transform = nullptr;
};

class QVColorManagementModuleTest : public ColorTestFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(QVColorManagementModuleTest, ProofChainMatchesTheLibraryWithTheSameIntents) {
  auto module = MakeModule(GetParam(), 2, 2);
  // A device chain names the proof twice: as output of the first step, as input of the next.
  module->AddProfile(profiles.srgb, 3);
  module->AddProfile(profiles.cmyk, 3);
  module->AddProfile(profiles.cmyk, 1);
  module->AddProfile(display, 1);
  ASSERT_EQ(1, module->IsReady());
  const std::string press = profiles.systemFolder + "/press.icc";
  const DirectChain direct(
      {profiles.systemFolder + "/display-rgb.icc", press, press, displaySystemPath},
      {INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL},
      TYPE_RGB_8, TYPE_RGB_8);
  ASSERT_NE(nullptr, direct.Get());
  uint32_t seed = 12345;
  int worst = 0;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t rgb[3] = {static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                            static_cast<uint8_t>(seed >> 24)};
    uint8_t expected[3] = {};
    cmsDoTransform(direct.Get(), rgb, expected, 1);
    const std::array<QVChannel, 4> in{QVChannel::From8(rgb[0]), QVChannel::From8(rgb[1]),
                                      QVChannel::From8(rgb[2]), QVChannel{}};
    auto out = Filled(0);
    module->Convert(out.data(), in.data());
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{expected[c]} - int{out[c].Get8()}));
  }
  EXPECT_LE(worst, 2);
}

TEST_P(QVColorManagementModuleTest, AnUnreadableChainIsNotReady) {
  auto module = MakeModule(GetParam(), 2, 2);
  module->AddProfile(profiles.srgb, 1);
  module->AddProfile(profiles.notProfile, 1);
  EXPECT_EQ(0, module->IsReady());
  // An input kind the first profile does not have cannot be chained either.
  auto wrongInput = MakeModule(GetParam(), 2, 6);
  wrongInput->AddProfile(profiles.srgb, 1);
  wrongInput->AddProfile(display, 1);
  EXPECT_EQ(0, wrongInput->IsReady());
}

TEST_P(QVColorManagementModuleTest, AnotherProfileRebuildsTheChain) {
  // One RGB profile alone only reaches the connection space, not RGB.
  auto module = MakeModule(GetParam(), 2, 2);
  module->AddProfile(profiles.srgb, 1);
  EXPECT_EQ(0, module->IsReady());
  const std::array<QVChannel, 4> in{QVChannel::From8(200), QVChannel::From8(40), QVChannel::From8(90),
                                    QVChannel{}};
  module->AddProfile(display, 1);
  EXPECT_EQ(1, module->IsReady());
  auto wide = Filled(0);
  module->Convert(wide.data(), in.data());
  const DirectChain direct({profiles.systemFolder + "/display-rgb.icc", displaySystemPath},
                           {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, TYPE_RGB_8, TYPE_RGB_8);
  const uint8_t rgb[3] = {200, 40, 90};
  uint8_t expected[3] = {};
  cmsDoTransform(direct.Get(), rgb, expected, 1);
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(int{expected[c]} - int{wide[c].Get8()}), 2) << c;
}

INSTANTIATE_TEST_SUITE_P(BothKinds, QVColorManagementModuleTest, ::testing::Values(1, 2));

using QVICCColorManagementModuleTest = ColorTestFixture;

TEST_F(QVICCColorManagementModuleTest, AFailedChainWritesZerosIntoTheOutputChannelsOnly) {
  QVICCColorManagementModule rgb(2, 2);
  rgb.AddProfile(profiles.notProfile, 1);
  const auto in = Filled(0x80808080u);
  auto out = Filled(0xFFFFFFFFu);
  rgb.Convert(out.data(), in.data());
  EXPECT_EQ(0u, out[0].GetRaw());
  EXPECT_EQ(0u, out[2].GetRaw());
  EXPECT_EQ(0xFFFFFFFFu, out[3].GetRaw());  // an RGB output has three channels
  EXPECT_EQ(0, rgb.IsReady());

  QVICCColorManagementModule cmyk(6, 2);
  cmyk.AddProfile(profiles.srgb, 1);
  cmyk.AddProfile(profiles.srgb, 1);
  auto four = Filled(0xFFFFFFFFu);
  cmyk.Convert(four.data(), in.data());
  for (const auto& channel : four) EXPECT_EQ(0u, channel.GetRaw());
}

TEST_F(QVICCColorManagementModuleTest, ResultsAreClampedToTheChannelRange) {
  QVICCColorManagementModule same(2, 2);
  same.AddProfile(profiles.srgb, 1);
  same.AddProfile(profiles.srgb, 1);
  const auto white = Filled(0xFFFFFFFFu);
  auto out = Filled(0);
  same.Convert(out.data(), white.data());
  EXPECT_EQ(65535, out[0].Get16());
  EXPECT_EQ(65535, out[2].Get16());

  // Saturated wide-gamut colours lie outside sRGB: the library gives floats beyond 0..1.
  QVICCColorManagementModule narrow(2, 2);
  narrow.AddProfile(display, 1);
  narrow.AddProfile(profiles.srgb, 1);
  const DirectChain direct({displaySystemPath, profiles.systemFolder + "/display-rgb.icc"},
                           {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, TYPE_RGB_FLT, TYPE_RGB_FLT);
  const float green[3] = {0.0f, 1.0f, 0.0f};
  float raw[3] = {};
  cmsDoTransform(direct.Get(), green, raw, 1);
  ASSERT_TRUE(raw[0] < 0.0f && raw[1] > 1.0f) << raw[0] << " " << raw[1];
  const std::array<QVChannel, 4> in{QVChannel{}, QVChannel::From16(65535), QVChannel{}, QVChannel{}};
  narrow.Convert(out.data(), in.data());
  EXPECT_EQ(0, out[0].Get16());
  EXPECT_EQ(65535, out[1].Get16());
}

TEST_F(QVICCColorManagementModuleTest, CmykTravelsInPercentAndLabDecoded) {
  // sRGB white into the press: no ink; into Lab: L 100, a and b 0 (128/255 of the range).
  QVICCColorManagementModule toCmyk(6, 2);
  toCmyk.AddProfile(profiles.srgb, 1);
  toCmyk.AddProfile(profiles.cmyk, 1);
  const DirectChain cmyk({profiles.systemFolder + "/display-rgb.icc", profiles.systemFolder + "/press.icc"},
                         {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL}, TYPE_RGB_16, TYPE_CMYK_16);
  const uint16_t rgb16[3] = {30000, 50000, 10000};
  uint16_t expected[4] = {};
  cmsDoTransform(cmyk.Get(), rgb16, expected, 1);
  const std::array<QVChannel, 4> in{QVChannel::From16(30000), QVChannel::From16(50000),
                                    QVChannel::From16(10000), QVChannel{}};
  auto out = Filled(0);
  toCmyk.Convert(out.data(), in.data());
  for (int c = 0; c < 4; ++c) EXPECT_LE(std::abs(int{expected[c]} - int{out[c].Get16()}), 2 * 257) << c;

  QVICCColorManagementModule toLab(3, 2);
  toLab.AddProfile(profiles.srgb, 3);
  toLab.AddProfile(profiles.lab, 3);
  const auto white = Filled(0xFFFFFFFFu);
  toLab.Convert(out.data(), white.data());
  EXPECT_NEAR(65535, out[0].Get16(), 40);
  EXPECT_NEAR(128.0 / 255.0 * 65535, out[1].Get16(), 40);
  EXPECT_NEAR(128.0 / 255.0 * 65535, out[2].Get16(), 40);
}

using QVSystemColorManagementModuleTest = ColorTestFixture;

TEST_F(QVSystemColorManagementModuleTest, ALabOutputWritesNothing) {
  QVSystemColorManagementModule toLab(3, 2);
  toLab.AddProfile(profiles.srgb, 1);
  toLab.AddProfile(profiles.lab, 1);
  ASSERT_EQ(1, toLab.IsReady());
  const auto white = Filled(0xFFFFFFFFu);
  auto out = Filled(0x12345678u);
  toLab.Convert(out.data(), white.data());
  for (const auto& channel : out) EXPECT_EQ(0x12345678u, channel.GetRaw());
}

}  // namespace
