// Arbitrary bytes saved as a profile file and read the ways the program reads profiles:
// the record of its header fields and description, and its profile ID. Whatever the
// bytes, the record is either valid with kinds in range or empty, and an ID text is
// either empty or 32 characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/QVFilePath.h"
#include "foundation/services/QVIccProfileInfo.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qv-fuzz-icc-" + std::to_string(getpid()) + ".icc";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  QVString programPath;
  FromSystemPath(programPath, path);
  QVIccProfileInfo info(programPath);
  if (info.IsValid() != 0 && info.IsValid() != 1) std::abort();
  if (info.GetColorSpace() < 0 || info.GetColorSpace() > 6 || info.GetDeviceClass() < 0 ||
      info.GetDeviceClass() > 7)
    std::abort();
  if (!info.IsValid() && (info.GetColorSpace() != 0 || info.GetDescription().GetLength() != 0)) std::abort();
  const int32_t idLength = info.GetProfileIdText().GetLength();
  if (idLength != 0 && idLength != 32) std::abort();
  std::remove(path.c_str());
  return 0;
}
