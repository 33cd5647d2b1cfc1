#include "color/tests/ColorTestSupport.h"

#include <lcms2.h>

#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {

namespace {

void MakeWideRgbProfile(const std::string& path) {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1152, 0.8264, 1.0}, {0.1566, 0.0177, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
  cmsCloseProfile(profile);
}

}  // namespace

void ColorTestFixture::SetUp() {
  displaySystemPath = profiles.systemFolder + "/wide-rgb.icc";
  MakeWideRgbProfile(displaySystemPath);
  display = IccTestProfiles::ProgramPath(displaySystemPath);
  QVIdentifierRegistry::Create();
  CreateApplicationFolderRegistry();
  RegisterColorWorkFolder(profiles.folder);
  workFolder = profiles.systemFolder + "/ColorWork";
}

void ColorTestFixture::TearDown() {
  DestroyApplicationFolderRegistry();
  QVIdentifierRegistry::Destroy();
}

int ColorTestFixture::CountWorkFiles() const {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workFolder))
    count += entry.is_regular_file() ? 1 : 0;
  return count;
}

}  // namespace Quivane
