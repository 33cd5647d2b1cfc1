#pragma once

#include <cstdint>

namespace Quivane {

// The modifier keys (Alt 1, Shift 2, Ctrl 4) that the work window's view commander holds
// down on the user's behalf; every pointer, key and drop record ORs them into the
// keyboard's own. The work window installs the probe; without one nothing is held.
using SHeldModifiersProbe = uint32_t (*)();
void SetHeldModifiersProbe(SHeldModifiersProbe probe);
uint32_t GetHeldModifiers();

}  // namespace Quivane
