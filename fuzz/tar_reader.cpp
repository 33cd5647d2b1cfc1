// Any byte string read as a tar archive: headers and data are walked to the end
// without a crash, an over-read or an entry name that leaves the target folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/TarArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (int entries = 0; entries < 64; ++entries) {
    std::string name;
    uint64_t entrySize = 0;
    int result = Quivane::ReadTarHeader(in, name, entrySize);
    if (result <= 0) break;
    if (result == 1) {
      const std::string wrapped = "\\" + name + "\\";
      if (name.empty() || name[0] == '\\' || name.find('/') != std::string::npos ||
          wrapped.find("\\..\\") != std::string::npos)
        std::abort();
      std::ostringstream out;
      if (Quivane::ReadTarEntryData(in, out, entrySize) < 0) break;
    }
  }
  return 0;
}
