#include "foundation/services/ColorProfiles.h"

#include <lcms2.h>

#include <atomic>
#include <cstdlib>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"
#include "foundation/services/IccProfile.h"
#include "foundation/services/QVIccProfileInfo.h"

namespace Quivane {

namespace {

std::atomic<SDisplayProfileProbe> g_displayProbe{nullptr};

bool IsProfileFileName(const QVString& path) {
  QVString extension;
  GetFileExtension(extension, path);
  return QVString::IsEqual(extension, "icc", QVString::kIgnoreCase) ||
         QVString::IsEqual(extension, "icm", QVString::kIgnoreCase);
}

cmsUInt32Number PixelType(int32_t space) {
  switch (space) {
    case kColorSpaceGray:
      return TYPE_GRAY_16;
    case kColorSpaceRGB:
      return TYPE_RGB_16;
    case kColorSpaceLab:
      return TYPE_Lab_16;
    case kColorSpaceXYZ:
      return TYPE_XYZ_16;
    case kColorSpaceYxy:
      return TYPE_Yxy_16;
    case kColorSpaceCMYK:
      return TYPE_CMYK_16;
    default:
      return TYPE_GRAY_16;
  }
}

int ChannelCount(int32_t space) {
  if (space == kColorSpaceGray) return 1;
  return space == kColorSpaceCMYK ? 4 : 3;
}

void AppendUserColorFolder(std::vector<QVString>& folders) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (dataHome && dataHome[0] == '/') {
    base = dataHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return;
  }
  QVString folder;
  FromSystemPath(folder, base + "/icc");
  folders.push_back(folder);
}

}  // namespace

uint32_t GetLibraryIntent(int32_t code) {
  switch (code) {
    case kIntentSaturation:
      return INTENT_SATURATION;
    case kIntentRelative:
      return INTENT_RELATIVE_COLORIMETRIC;
    case kIntentAbsolute:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
      return INTENT_PERCEPTUAL;
  }
}

int32_t GetProfileColorSpace(const QVString& path) { return QVIccProfileInfo(path).GetColorSpace(); }

void CollectProfilesInFolder(QVStringVector& paths, int32_t colorSpace, const QVString& folder) {
  QVStringVector entries;
  try {
    QVFilePathEnumerator enumerator(folder);
    enumerator.GetAllPaths(entries);
  } catch (const QVException&) {
    return;
  }
  for (const auto& entry : entries)
    if (IsProfileFileName(*entry) && GetProfileColorSpace(*entry) == colorSpace) paths.push_back(entry);
}

void CollectInstalledProfiles(QVStringVector& paths, int32_t colorSpace) {
  paths.clear();
  std::vector<QVString> folders;
  AppendUserColorFolder(folders);
  folders.push_back(QVString("\\usr\\share\\color\\icc"));
  for (const QVString& folder : folders) CollectProfilesInFolder(paths, colorSpace, folder);
}

void SetDisplayProfileProbe(SDisplayProfileProbe probe) { g_displayProbe.store(probe); }

void GetDisplayProfilePath(QVString& path) {
  const SDisplayProfileProbe probe = g_displayProbe.load();
  if (!probe || !probe(path) || !FilePathExists(path)) path.Empty();
}

QVProfileTransform::~QVProfileTransform() {
  if (m_transform) cmsDeleteTransform(m_transform);
  for (void* profile : m_profiles) cmsCloseProfile(profile);
}

std::unique_ptr<QVProfileTransform> QVProfileTransform::Create(const std::vector<QVString>& paths,
                                                               const std::vector<int32_t>& intents,
                                                               int32_t outputSpace, int32_t inputSpace) {
  if (paths.empty() || paths.size() != intents.size()) return nullptr;
  std::unique_ptr<QVProfileTransform> record(new QVProfileTransform());
  record->m_outputSpace = outputSpace;
  record->m_inputSpace = inputSpace;
  std::vector<cmsUInt32Number> libraryIntents;
  std::vector<cmsBool> blackPoint(paths.size(), FALSE);
  std::vector<cmsFloat64Number> adaptation(paths.size(), 1.0);
  for (size_t i = 0; i < paths.size(); ++i) {
    QVIccProfileHolder profile = OpenIccProfileFile(paths[i]);
    if (!profile) return nullptr;
    record->m_profiles.push_back(profile.Release());
    libraryIntents.push_back(GetLibraryIntent(intents[i]));
  }
  record->m_transform = cmsCreateExtendedTransform(
      nullptr, static_cast<cmsUInt32Number>(paths.size()), record->m_profiles.data(), blackPoint.data(),
      libraryIntents.data(), adaptation.data(), nullptr, 0, PixelType(inputSpace), PixelType(outputSpace),
      cmsFLAGS_HIGHRESPRECALC);
  if (!record->m_transform) return nullptr;
  return record;
}

void QVProfileTransform::TranslateOneColor(std::array<uint16_t, 4>& output,
                                           const std::array<uint16_t, 4>& input) const {
  if (m_outputSpace != kColorSpaceRGB && m_outputSpace != kColorSpaceCMYK) return;
  std::array<uint16_t, 4> in{};
  std::copy_n(input.begin(), ChannelCount(m_inputSpace), in.begin());
  std::array<uint16_t, 4> out{};
  cmsDoTransform(m_transform, in.data(), out.data(), 1);
  std::copy_n(out.begin(), ChannelCount(m_outputSpace), output.begin());
}

}  // namespace Quivane
