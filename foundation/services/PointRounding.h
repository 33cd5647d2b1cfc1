#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "foundation/services/SIntQuad.h"

namespace Quivane {

// The pixel that contains a sub-pixel position: the floor of each coordinate, with a
// tolerance of 1e-8 upward so that values computed a hair below an integer land on it.
SPoint ToIntPoint(const SPointD& point);

SIntQuad MakeIntQuad(int32_t a, int32_t b, int32_t c, int32_t d);

}  // namespace Quivane
