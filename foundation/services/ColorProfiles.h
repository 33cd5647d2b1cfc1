#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// Colour space codes of profiles and colours.
constexpr int32_t kColorSpaceGray = 1;
constexpr int32_t kColorSpaceRGB = 2;
constexpr int32_t kColorSpaceLab = 3;
constexpr int32_t kColorSpaceXYZ = 4;
constexpr int32_t kColorSpaceYxy = 5;
constexpr int32_t kColorSpaceCMYK = 6;

// Rendering intent codes: 1 perceptual, 2 saturation, 3 relative and 4 absolute
// colorimetric; anything else is perceptual.
constexpr int32_t kIntentPerceptual = 1;
constexpr int32_t kIntentSaturation = 2;
constexpr int32_t kIntentRelative = 3;
constexpr int32_t kIntentAbsolute = 4;
// The colour library's number for an intent code.
uint32_t GetLibraryIntent(int32_t code);

// The data colour space code of the profile at `path`; 0 when it does not open.
int32_t GetProfileColorSpace(const QVString& path);
// Appends every ".icc" or ".icm" file (any case) of the folder whose colour space is
// `colorSpace`; a folder that cannot be listed adds nothing.
void CollectProfilesInFolder(QVStringVector& paths, int32_t colorSpace, const QVString& folder);
// Empties the list and collects from the user's and the system's colour folders
// ($XDG_DATA_HOME/icc, else ~/.local/share/icc, and /usr/share/color/icc).
void CollectInstalledProfiles(QVStringVector& paths, int32_t colorSpace);

// Where the screen's profile lies. The window layer installs the look-up; without it, or
// when it fails or names no file, the path is emptied.
using SDisplayProfileProbe = bool (*)(QVString& path);
void SetDisplayProfileProbe(SDisplayProfileProbe probe);
void GetDisplayProfilePath(QVString& path);

// A chain of profiles turning colours of one space into another, 16 bits a channel.
class QVProfileTransform {
 public:
  ~QVProfileTransform();
  QVProfileTransform(const QVProfileTransform&) = delete;
  QVProfileTransform& operator=(const QVProfileTransform&) = delete;

  // Needs as many intents as paths and at least one path; null when a profile does not
  // open or the chain cannot be built.
  static std::unique_ptr<QVProfileTransform> Create(const std::vector<QVString>& paths,
                                                    const std::vector<int32_t>& intents, int32_t outputSpace,
                                                    int32_t inputSpace);
  // Reads 1 (gray), 3 (RGB, Lab, XYZ, Yxy) or 4 (CMYK) input channels and writes 3 (RGB)
  // or 4 (CMYK) output channels; other output spaces write nothing.
  void TranslateOneColor(std::array<uint16_t, 4>& output, const std::array<uint16_t, 4>& input) const;

 private:
  QVProfileTransform() = default;

  std::vector<void*> m_profiles;
  void* m_transform = nullptr;
  int32_t m_outputSpace = 0;
  int32_t m_inputSpace = 0;
};

}  // namespace Quivane
