#pragma once

// Tests and benchmarks compare colour translations with what the colour library makes of the
// same chain of profiles on its own.
#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quivane {

// The colour library's own transform through a chain of ICC profile files, 8 bits a channel RGB,
// with an intent a step, no black point compensation and full adaptation.
class LcmsRgbChain {
 public:
  LcmsRgbChain(const std::vector<std::string>& paths, std::vector<cmsUInt32Number> intents) {
    for (const std::string& path : paths) m_profiles.push_back(cmsOpenProfileFromFile(path.c_str(), "r"));
    std::vector<cmsBool> bpc(paths.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(paths.size(), 1.0);
    m_transform = cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(paths.size()),
                                             m_profiles.data(), bpc.data(), intents.data(), adaptation.data(),
                                             nullptr, 0, TYPE_RGB_8, TYPE_RGB_8, 0);
  }
  LcmsRgbChain(const LcmsRgbChain&) = delete;
  LcmsRgbChain& operator=(const LcmsRgbChain&) = delete;
  ~LcmsRgbChain() {
    if (m_transform) cmsDeleteTransform(m_transform);
    for (cmsHPROFILE profile : m_profiles)
      if (profile) cmsCloseProfile(profile);
  }

  // False where the library refused the chain.
  bool IsValid() const { return m_transform != nullptr; }
  // Translates pixels RGB triples from in to out.
  void Apply(const uint8_t* in, uint8_t* out, size_t pixels) const {
    cmsDoTransform(m_transform, in, out, static_cast<cmsUInt32Number>(pixels));
  }

 private:
  std::vector<cmsHPROFILE> m_profiles;
  cmsHTRANSFORM m_transform = nullptr;
};

}  // namespace Quivane
