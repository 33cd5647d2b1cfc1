#pragma once

#include <cstdint>

#include "appcore/SPoint.h"

namespace Quivane {

// The neighbour of pixel (x, y) in an eight-direction chain code, y growing downwards:
// 0 east, 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west, 6 south, 7 south-east.
// Even codes are the edge neighbours; any other code gives (x, y) itself.
SPoint ChainCodeStep(int32_t direction, int32_t x, int32_t y);

}  // namespace Quivane
