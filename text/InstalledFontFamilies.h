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

}  // namespace Quivane
