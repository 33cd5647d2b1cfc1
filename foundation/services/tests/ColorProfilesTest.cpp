#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/QVFilePath.h"
#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/ColorProfiles.h"
#include "foundation/services/tests/IccTestProfiles.h"

using namespace Quivane;

namespace {

std::set<std::string> FileNames(const QVStringVector& paths) {
  std::set<std::string> names;
  for (const auto& p : paths) {
    std::string systemPath;
    ToSystemPath(systemPath, *p);
    names.insert(std::filesystem::path(systemPath).filename().string());
  }
  return names;
}

QVString g_probeAnswer;
bool AnswerProbe(QVString& path) {
  path = g_probeAnswer;
  return true;
}

}  // namespace

TEST(ColorProfiles, CollectsProfilesOfOneSpaceByExtensionAnyCase) {
  IccTestProfiles profiles;
  std::filesystem::copy_file(profiles.systemFolder + "/display-rgb.icc", profiles.systemFolder + "/rgb.txt");
  struct Case {
    int32_t space;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {kColorSpaceRGB, {"display-rgb.icc"}},
      {kColorSpaceGray, {"Gray.ICM"}},
      {kColorSpaceCMYK, {"press.icc"}},
      {kColorSpaceLab, {"lab.icc"}},
      {kColorSpaceXYZ, {}},
  };
  for (const Case& c : cases) {
    QVStringVector paths;
    CollectProfilesInFolder(paths, c.space, profiles.folder);
    EXPECT_EQ(FileNames(paths), c.names) << c.space;
  }
  QVStringVector kept;
  kept.push_back(std::make_shared<QVString>("\\kept.icc"));
  CollectProfilesInFolder(kept, kColorSpaceRGB, QVString("\\no\\such\\folder"));
  EXPECT_EQ(kept.size(), 1u);
  CollectProfilesInFolder(kept, kColorSpaceRGB, profiles.folder);
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(GetProfileColorSpace(profiles.notProfile), 0);
}

TEST(ColorProfiles, InstalledProfilesIncludeTheUsersColourFolder) {
  IccTestProfiles profiles;
  const std::string dataHome = profiles.systemFolder + "/data";
  std::filesystem::create_directories(dataHome + "/icc");
  std::filesystem::copy_file(profiles.systemFolder + "/press.icc", dataHome + "/icc/user-press.icc");
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  QVStringVector paths;
  paths.push_back(std::make_shared<QVString>("\\stale.icc"));
  CollectInstalledProfiles(paths, kColorSpaceCMYK);
  old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  const std::set<std::string> names = FileNames(paths);
  EXPECT_EQ(names.count("user-press.icc"), 1u);
  EXPECT_EQ(names.count("stale.icc"), 0u);
}

TEST(ColorProfiles, DisplayProfileComesFromTheWindowLayersProbe) {
  IccTestProfiles profiles;
  QVString path("left over");
  SetDisplayProfileProbe(nullptr);
  GetDisplayProfilePath(path);
  EXPECT_EQ(path.GetLength(), 0);
  SetDisplayProfileProbe(AnswerProbe);
  g_probeAnswer = profiles.srgb;
  GetDisplayProfilePath(path);
  EXPECT_EQ(path, profiles.srgb);
  g_probeAnswer = QVString("\\no\\such.icc");
  GetDisplayProfilePath(path);
  EXPECT_EQ(path.GetLength(), 0);
  SetDisplayProfileProbe(nullptr);
}

TEST(ColorProfiles, RgbToCmykMatchesTheColourLibraryUsedDirectly) {
  IccTestProfiles profiles;
  auto transform =
      QVProfileTransform::Create({profiles.srgb, profiles.cmyk}, {kIntentPerceptual, kIntentPerceptual},
                                 kColorSpaceCMYK, kColorSpaceRGB);
  ASSERT_NE(transform, nullptr);
  cmsHPROFILE in = cmsOpenProfileFromFile((profiles.systemFolder + "/display-rgb.icc").c_str(), "r");
  cmsHPROFILE out = cmsOpenProfileFromFile((profiles.systemFolder + "/press.icc").c_str(), "r");
  cmsHTRANSFORM direct = cmsCreateTransform(in, TYPE_RGB_16, out, TYPE_CMYK_16, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(direct, nullptr);
  const std::array<uint16_t, 4> colours[] = {{0, 0, 0, 0},
                                             {65535, 65535, 65535, 0},
                                             {65535, 0, 0, 0},
                                             {12000, 40000, 52000, 0},
                                             {30000, 30000, 30000, 0}};
  for (const auto& colour : colours) {
    std::array<uint16_t, 4> ours{9, 9, 9, 9};
    transform->TranslateOneColor(ours, colour);
    std::array<uint16_t, 4> theirs{};
    cmsDoTransform(direct, colour.data(), theirs.data(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 96) << i;
  }
  cmsDeleteTransform(direct);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
}

TEST(ColorProfiles, TransformsNeedOneIntentPerReadableProfile) {
  IccTestProfiles profiles;
  EXPECT_EQ(QVProfileTransform::Create({profiles.srgb, profiles.cmyk}, {1}, kColorSpaceCMYK, kColorSpaceRGB),
            nullptr);
  EXPECT_EQ(QVProfileTransform::Create({}, {}, kColorSpaceCMYK, kColorSpaceRGB), nullptr);
  EXPECT_EQ(QVProfileTransform::Create({profiles.srgb, profiles.notProfile}, {1, 1}, kColorSpaceCMYK,
                                       kColorSpaceRGB),
            nullptr);
  // Gray output writes nothing.
  auto toGray =
      QVProfileTransform::Create({profiles.srgb, profiles.gray}, {3, 3}, kColorSpaceGray, kColorSpaceRGB);
  ASSERT_NE(toGray, nullptr);
  std::array<uint16_t, 4> out{1, 2, 3, 4};
  toGray->TranslateOneColor(out, {100, 200, 300, 0});
  EXPECT_EQ(out, (std::array<uint16_t, 4>{1, 2, 3, 4}));
}

TEST(ColorProfileServices, QueriesAndDefaultPaths) {
  IccTestProfiles profiles;
  EXPECT_EQ(ReadProfileColorSpace(profiles.cmyk), kColorSpaceCMYK);
  EXPECT_EQ(ReadProfileColorSpace(profiles.notProfile), 0);
  EXPECT_EQ(ReadProfileDeviceClass(profiles.cmyk), 3);
  QVString text("unchanged");
  EXPECT_FALSE(ReadProfileDescription(text, profiles.notProfile));
  EXPECT_EQ(text, QVString("unchanged"));
  EXPECT_TRUE(ReadProfileDescription(text, profiles.srgb));
  EXPECT_EQ(text, QVString("Test sRGB"));

  SetDefaultRGBProfilePath(profiles.srgb);
  SetDefaultRGBProfilePath(profiles.folder);
  SetDefaultRGBProfilePath(QVString("\\no\\such.icc"));
  EXPECT_EQ(GetDefaultRGBProfilePath(), profiles.srgb);
  SetDefaultCMYKProfilePath(profiles.cmyk);
  EXPECT_EQ(GetDefaultCMYKProfilePath(), profiles.cmyk);
}

TEST(ColorProfileServices, PacksRgbBackwardsAndCmykInOrder) {
  QVChannelArray channels = {QVChannel::From8(0x10), QVChannel::From8(0x20), QVChannel::From8(0x30),
                             QVChannel::From8(0x40)};
  uint8_t bytes[4] = {0, 0, 0, 0xEE};
  PackChannels(bytes, channels, kColorSpaceRGB);
  EXPECT_EQ(bytes[0], 0x30);
  EXPECT_EQ(bytes[1], 0x20);
  EXPECT_EQ(bytes[2], 0x10);
  EXPECT_EQ(bytes[3], 0xEE);
  PackChannels(bytes, channels, kColorSpaceCMYK);
  EXPECT_EQ(bytes[0], 0x10);
  EXPECT_EQ(bytes[3], 0x40);

  const uint8_t packed[4] = {0xA0, 0xB0, 0xC0, 0xD0};
  UnpackChannels(channels, packed, kColorSpaceRGB);
  EXPECT_EQ(channels[0].Get8(), 0xC0);
  EXPECT_EQ(channels[2].Get8(), 0xA0);
  EXPECT_EQ(channels[3].Get8(), 0x40);  // not named by RGB: kept
  UnpackChannels(channels, packed, kColorSpaceLab);
  EXPECT_EQ(channels[0].Get8(), 0xC0);
  UnpackChannels(channels, packed, kColorSpaceCMYK);
  EXPECT_EQ(channels[3].Get8(), 0xD0);
}
