#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Quivane {

// The levels of an adjustment layer: per channel set, input black, input grey, input white,
// output black, output white.
struct SAdjustmentLevels {
  std::array<std::array<uint16_t, 5>, 32> records;
  SAdjustmentLevels();
};

// The tone curves of an adjustment layer; each starts as the identity line.
struct SAdjustmentCurves {
  struct SCurve {
    uint16_t count = 2;
    std::array<std::array<uint16_t, 2>, 32> points{};
  };
  std::array<SCurve, 32> curves;
  SAdjustmentCurves();
};

// The records as a plug-in hands them over: 32-bit values throughout.
constexpr size_t kPlugInLevelsBytes = 32 * 5 * 4;
constexpr size_t kPlugInCurveBytes = 32 * 2 * 4 + 4;
constexpr size_t kPlugInCurvesBytes = 32 * kPlugInCurveBytes;

// A plug-in's double as an integer parameter, rounded half away from zero. A plug-in may
// pass anything: NaN becomes 0 and values beyond the 32-bit range are clamped to it.
int32_t RoundPlugInValue(double x);

// The plug-in's levels record (kPlugInLevelsBytes, native byte order), each value cut to
// its low 16 bits.
SAdjustmentLevels ConvertPlugInLevels(const uint8_t* record);
// The plug-in's curves record (kPlugInCurvesBytes); a curve with fewer than two points
// keeps the identity line, more than 32 are taken as 32.
SAdjustmentCurves ConvertPlugInCurves(const uint8_t* record);

}  // namespace Quivane
