#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// The installed families in the system's order, asked of the system on first use and kept for
// the run: looking for a family that has a character must not enumerate the fonts each time.
const std::vector<QVString>& GetInstalledFontFamilies();
// How often the system was asked (for tests of the cache).
int32_t CountInstalledFontFamilyEnumerations();

// Coverage answers kept for the run, as the families do not change: a family known to lack a
// character (one unit, or a surrogate pair as high << 16 | low), and characters no installed
// family has.
bool IsFamilyKnownWithout(const QVString& family, char32_t character);
void RememberFamilyWithout(const QVString& family, char32_t character);
bool IsKnownInNoFamily(char32_t character);
void RememberInNoFamily(char32_t character);

}  // namespace Quivane
