#pragma once

#include <cstdint>

namespace Quivane {

// The perceived brightness of an RGB colour whose channels run from 0 to `max`, as a
// fraction 0..1. The weights are this program's own (not the usual 0.299 / 0.587 / 0.114)
// and are used exactly, in this evaluation order, so that every brightness the program
// computes agrees to the last bit. A `max` of 0 has no meaning and gives 0.
double ComputeLuminance(uint32_t red, uint32_t green, uint32_t blue, uint32_t max);

}  // namespace Quivane
