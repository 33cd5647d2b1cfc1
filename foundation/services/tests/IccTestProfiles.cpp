#include "foundation/services/tests/IccTestProfiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/QVFilePath.h"

namespace Quivane {

namespace {

// A rough press: ink darkens lightness and pulls a and b toward the ink's hue.
cmsInt32Number CmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  cmsCIELab lab;
  lab.L = 100.0 * (1.0 - k) * (1.0 - 0.6 * std::max({c, m, y}));
  lab.a = 60.0 * (m - c * 0.5 - y * 0.2);
  lab.b = 60.0 * (y - c * 0.6 - m * 0.2);
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

cmsInt32Number LabToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  const double light = std::clamp(lab.L / 100.0, 0.0, 1.0);
  const double k = std::clamp(0.8 - light, 0.0, 1.0);
  const double c = std::clamp(0.5 - lab.a / 120.0 - lab.b / 240.0, 0.0, 1.0) * (1.0 - light);
  const double m = std::clamp(0.5 + lab.a / 120.0, 0.0, 1.0) * (1.0 - light);
  const double y = std::clamp(0.5 + lab.b / 120.0, 0.0, 1.0) * (1.0 - light);
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<cmsUInt16Number>(65535.0 * (i == 0 ? c : i == 1 ? m : i == 2 ? y : k));
  return TRUE;
}

void Describe(cmsHPROFILE h, const wchar_t* first, const char* firstLanguage, const wchar_t* second,
              const char* secondLanguage) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 2);
  cmsMLUsetWide(mlu, firstLanguage, "JP", first);
  if (second) cmsMLUsetWide(mlu, secondLanguage, "US", second);
  cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

void Save(cmsHPROFILE h, const std::string& path, bool withId) {
  if (withId) cmsMD5computeID(h);
  ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
  cmsCloseProfile(h);
}

cmsHPROFILE MakeCmykProfile() {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(h, 2.1);
  cmsSetDeviceClass(h, cmsSigOutputClass);
  cmsSetColorSpace(h, cmsSigCmykData);
  cmsSetPCS(h, cmsSigLabData);
  cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* toLabTable = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
  cmsStageSampleCLut16bit(toLabTable, CmykToLab, nullptr, 0);
  cmsPipelineInsertStage(toLab, cmsAT_BEGIN, toLabTable);
  cmsWriteTag(h, cmsSigAToB0Tag, toLab);
  cmsPipelineFree(toLab);
  cmsPipeline* toCmyk = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* toCmykTable = cmsStageAllocCLut16bit(nullptr, 9, 3, 4, nullptr);
  cmsStageSampleCLut16bit(toCmykTable, LabToCmyk, nullptr, 0);
  cmsPipelineInsertStage(toCmyk, cmsAT_BEGIN, toCmykTable);
  for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag}) cmsWriteTag(h, tag, toCmyk);
  cmsPipelineFree(toCmyk);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, cmsNoLanguage, cmsNoCountry, "Small Press CMYK");
  cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
  return h;
}

}  // namespace

QVString IccTestProfiles::ProgramPath(const std::string& systemPath) {
  QVString path;
  FromSystemPath(path, systemPath);
  return path;
}

IccTestProfiles::IccTestProfiles() {
  char pattern[] = "/tmp/qv-icc-XXXXXX";
  systemFolder = mkdtemp(pattern);
  folder = ProgramPath(systemFolder);

  cmsHPROFILE rgb = cmsCreate_sRGBProfile();
  Describe(rgb, L"\u30c6\u30b9\u30c8", "ja", L"Test sRGB", "en");
  Save(rgb, systemFolder + "/display-rgb.icc", true);

  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE grayProfile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  cmsFreeToneCurve(gamma);
  Describe(grayProfile, L"\u30b0\u30ec\u30fc", "ja", L"Grau", "de");
  Save(grayProfile, systemFolder + "/Gray.ICM", false);

  Save(cmsCreateLab4Profile(nullptr), systemFolder + "/lab.icc", true);
  Save(MakeCmykProfile(), systemFolder + "/press.icc", false);

  std::ofstream(systemFolder + "/broken.icc")
      << "this is no colour profile, only text long enough to fill a header"
         " of a hundred and twenty-eight bytes, and then some more text.";
  srgb = ProgramPath(systemFolder + "/display-rgb.icc");
  gray = ProgramPath(systemFolder + "/Gray.ICM");
  lab = ProgramPath(systemFolder + "/lab.icc");
  cmyk = ProgramPath(systemFolder + "/press.icc");
  notProfile = ProgramPath(systemFolder + "/broken.icc");
}

IccTestProfiles::~IccTestProfiles() { std::filesystem::remove_all(systemFolder); }

}  // namespace Quivane
