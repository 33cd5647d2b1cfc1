#include "text/InstalledFontFamilies.h"

#include <atomic>

#include "platform/fonts/SystemFonts.h"

namespace Quivane {

namespace {

std::atomic<int32_t> g_enumerations{0};

}  // namespace

const std::vector<QVString>& GetInstalledFontFamilies() {
  static const std::vector<QVString> families = [] {
    ++g_enumerations;
    std::vector<QVString> names;
    EnumerateFontFamilyNames(names);
    return names;
  }();
  return families;
}

int32_t CountInstalledFontFamilyEnumerations() { return g_enumerations.load(); }

}  // namespace Quivane
