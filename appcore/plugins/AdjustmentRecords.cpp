#include "appcore/plugins/AdjustmentRecords.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Quivane {

namespace {

int32_t ReadInt32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }

constexpr size_t kMaxPoints = 32;

}  // namespace

SAdjustmentLevels::SAdjustmentLevels() { records.fill({0, 0x7FFF, 0xFFFF, 0, 0xFFFF}); }

SAdjustmentCurves::SAdjustmentCurves() {
  for (SCurve& curve : curves) curve.points[1] = {0xFFFF, 0xFFFF};
}

int32_t RoundPlugInValue(double x) {
  if (std::isnan(x)) return 0;
  // The small excess over a half keeps values like 12.5 computed as 12.4999... rounding up.
  const double rounded = x >= 0.0 ? x + 0.50000001 : x - 0.50000001;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (rounded <= kLow) return std::numeric_limits<int32_t>::min();
  if (rounded >= kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

SAdjustmentLevels ConvertPlugInLevels(const uint8_t* record) {
  SAdjustmentLevels levels;
  for (auto& values : levels.records)
    for (uint16_t& value : values) {
      value = Low16(ReadInt32(record));
      record += 4;
    }
  return levels;
}

SAdjustmentCurves ConvertPlugInCurves(const uint8_t* record) {
  SAdjustmentCurves curves;
  for (auto& curve : curves.curves) {
    const int32_t given = ReadInt32(record + kMaxPoints * 8);
    if (given > 1) {
      const size_t count =
          given >= static_cast<int32_t>(kMaxPoints) ? kMaxPoints : static_cast<size_t>(given);
      curve.count = static_cast<uint16_t>(count);
      for (size_t i = 0; i < count; ++i)
        curve.points[i] = {Low16(ReadInt32(record + i * 8)), Low16(ReadInt32(record + i * 8 + 4))};
    }
    record += kPlugInCurveBytes;
  }
  return curves;
}

}  // namespace Quivane
