#pragma once

#include <cstdint>

#include "appcore/SLength.h"

namespace Quivane {

// Conversions between the length units of SLength. Pixels have no size of their own, so a
// conversion to or from them takes a resolution in pixels per inch. A unit outside 0 to 8
// or a resolution that is not above 0 raises QVException 2.

// The source value in the target unit. The cases are tried in a fixed order and the first
// that applies computes the result, so results keep the same last bits on every platform.
double ConvertUnitValue(const SLength& source, int32_t targetUnit, double resolution);
// f with (value in target) = (value in source) x f, by the same cases.
double GetUnitConversionFactor(int32_t sourceUnit, int32_t targetUnit, double resolution);
// A copy when the units agree; otherwise the converted value with pixels at 254 per inch.
SLength ConvertLength(const SLength& source, int32_t targetUnit);

}  // namespace Quivane
