#include "text/InstalledFontFamilies.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/fonts/SystemFonts.h"

namespace Quivane {

namespace {

std::atomic<int32_t> g_enumerations{0};

// Coverage memory shared by every text; fonts are chosen on the interface thread, but a lock
// costs little beside making a font.
struct SCoverageMemory {
  std::mutex lock;
  std::set<std::pair<std::u16string, char32_t>> familiesWithout;
  std::set<char32_t> inNoFamily;
};

SCoverageMemory& Coverage() {
  static SCoverageMemory memory;
  return memory;
}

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

bool IsFamilyKnownWithout(const QVString& family, char32_t character) {
  std::lock_guard guard(Coverage().lock);
  return Coverage().familiesWithout.contains({family.ToU16String(), character});
}

void RememberFamilyWithout(const QVString& family, char32_t character) {
  std::lock_guard guard(Coverage().lock);
  Coverage().familiesWithout.insert({family.ToU16String(), character});
}

bool IsKnownInNoFamily(char32_t character) {
  std::lock_guard guard(Coverage().lock);
  return Coverage().inNoFamily.contains(character);
}

void RememberInNoFamily(char32_t character) {
  std::lock_guard guard(Coverage().lock);
  Coverage().inNoFamily.insert(character);
}

}  // namespace Quivane
