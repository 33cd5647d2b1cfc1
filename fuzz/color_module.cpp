// Arbitrary bytes saved as a profile file and chained with a known sRGB profile in both
// module kinds and both directions: whatever the bytes, adding, asking readiness and
// converting neither crash nor hang, and a module that is not ready converts to zeros
// (float kind) or leaves the output alone (system kind).
#include <lcms2.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "color/QVICCColorManagementModule.h"
#include "color/QVSystemColorManagementModule.h"
#include "foundation/QVFilePath.h"

using namespace Quivane;

namespace {

QVString ProgramPath(const std::string& path) {
  QVString programPath;
  FromSystemPath(programPath, path);
  return programPath;
}

const QVString& SrgbPath() {
  static const QVString path = [] {
    const std::string file = "/tmp/qv-fuzz-srgb-" + std::to_string(getpid()) + ".icc";
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, file.c_str());
    cmsCloseProfile(srgb);
    return ProgramPath(file);
  }();
  return path;
}

void Exercise(QVColorManagementModule& module, const QVString& first, const QVString& second,
              bool zerosWhenNotReady) {
  module.AddProfile(first, 1);
  module.AddProfile(second, 3);
  const int32_t ready = module.IsReady();
  if (ready != 0 && ready != 1) std::abort();
  const std::array<QVChannel, 4> in{QVChannel::From8(200), QVChannel::From8(40), QVChannel::From8(90),
                                    QVChannel::From8(10)};
  std::array<QVChannel, 4> out{QVChannel::FromRaw(7), QVChannel::FromRaw(7), QVChannel::FromRaw(7),
                               QVChannel::FromRaw(7)};
  module.Convert(out.data(), in.data());
  if (ready == 0 && zerosWhenNotReady && out[0].GetRaw() != 0) std::abort();
  if (ready == 0 && !zerosWhenNotReady && out[0].GetRaw() != 7) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qv-fuzz-module-" + std::to_string(getpid()) + ".icc";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const QVString bytes = ProgramPath(path);
  for (int32_t kind : {2, 3, 6}) {
    QVICCColorManagementModule into(kind, 2);
    Exercise(into, SrgbPath(), bytes, true);
    QVICCColorManagementModule from(2, kind);
    Exercise(from, bytes, SrgbPath(), true);
    QVSystemColorManagementModule systemInto(kind, 2);
    Exercise(systemInto, SrgbPath(), bytes, false);
    QVSystemColorManagementModule systemFrom(2, kind);
    Exercise(systemFrom, bytes, SrgbPath(), false);
  }
  std::remove(path.c_str());
  return 0;
}
