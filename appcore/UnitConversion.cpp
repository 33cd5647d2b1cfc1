#include "appcore/UnitConversion.h"

#include <array>

#include "foundation/QVException.h"

namespace Quivane {
namespace {

enum Unit : int32_t { kPixel = 0, kCentimetre = 1, kMillimetre = 2, kInch = 3 };
constexpr int32_t kUnitCount = 9;
constexpr double kFixedPixelsPerInch = 254.0;

// How many of each unit make one inch, and how many millimetres one unit is. The pixel
// entries are never read: every case that involves pixels uses the resolution.
constexpr std::array<double, kUnitCount> kPerInch = {
    1.0, 2.54, 25.4, 1.0, 6.0, 72.0, 101.6, 72.28114285714285, 67.57116254322958};
constexpr std::array<double, kUnitCount> kMillimetres = {
    25.4, 10.0, 1.0, 25.4, 4.233333333333333, 0.35277777777777775, 0.25, 0.3514056224899598, 0.3759};

void CheckArguments(int32_t sourceUnit, int32_t targetUnit, double resolution) {
  const auto valid = [](int32_t unit) { return unit >= 0 && unit < kUnitCount; };
  // Written so that NaN fails as well.
  if (!valid(sourceUnit) || !valid(targetUnit) || !(resolution > 0.0)) ThrowQVException(2);
}

}  // namespace

double ConvertUnitValue(const SLength& source, int32_t targetUnit, double resolution) {
  const int32_t s = source.unit;
  const int32_t t = targetUnit;
  const double v = source.value;
  CheckArguments(s, t, resolution);
  if (t == kPixel) return s == kPixel ? v : resolution * v / kPerInch[s];
  if (s == kPixel) return kPerInch[t] * v / resolution;
  if (t == kMillimetre) return kMillimetres[s] * v;
  if (t == kCentimetre) return kMillimetres[s] * v * 0.1;
  if (s == kInch) return kPerInch[t] * v;
  if (s == kMillimetre) return v / kMillimetres[t];
  if (s == kCentimetre) return v * 10.0 / kMillimetres[t];
  if (t == kInch) return v / kPerInch[s];
  return kPerInch[t] * v / kPerInch[s];
}

double GetUnitConversionFactor(int32_t sourceUnit, int32_t targetUnit, double resolution) {
  const int32_t s = sourceUnit;
  const int32_t t = targetUnit;
  CheckArguments(s, t, resolution);
  if (t == kPixel) return s == kPixel ? 1.0 : resolution / kPerInch[s];
  if (s == kPixel) return kPerInch[t] / resolution;
  if (t == kMillimetre) return kMillimetres[s];
  if (t == kCentimetre) return kMillimetres[s] * 0.1;
  if (s == kInch) return kPerInch[t];
  if (s == kMillimetre) return 1.0 / kMillimetres[t];
  if (s == kCentimetre) return 10.0 / kMillimetres[t];
  if (t == kInch) return 1.0 / kPerInch[s];
  return kPerInch[t] / kPerInch[s];
}

SLength ConvertLength(const SLength& source, int32_t targetUnit) {
  if (source.unit == targetUnit) return source;
  return SLength{ConvertUnitValue(source, targetUnit, kFixedPixelsPerInch), targetUnit};
}

}  // namespace Quivane
