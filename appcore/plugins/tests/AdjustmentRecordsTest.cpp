#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "appcore/plugins/AdjustmentRecords.h"

namespace Quivane {
namespace {

TEST(AdjustmentRecordsTest, RoundsHalfAwayFromZeroAndTamesBadDoubles) {
  struct SCase {
    double x;
    int32_t expected;
  };
  for (const SCase c : {SCase{-0.5 * 100, -50},
                        {0.125 * 100, 13},
                        {0.0, 0},
                        {2.4999, 2},
                        {-2.5, -3},
                        {std::nan(""), 0},
                        {1e300, std::numeric_limits<int32_t>::max()},
                        {-1e300, std::numeric_limits<int32_t>::min()},
                        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()}})
    EXPECT_EQ(RoundPlugInValue(c.x), c.expected) << c.x;
}

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }

TEST(AdjustmentRecordsTest, LevelsKeepTheLowSixteenBitsInOrder) {
  std::vector<uint8_t> record(kPlugInLevelsBytes);
  for (size_t i = 0; i < 160; ++i) PutInt32(record, i * 4, static_cast<int32_t>(0x10000 * 3 + i));
  PutInt32(record, 4, -1);
  const SAdjustmentLevels levels = ConvertPlugInLevels(record.data());
  EXPECT_EQ(levels.records[0][0], 0);
  EXPECT_EQ(levels.records[0][1], 0xFFFF);
  EXPECT_EQ(levels.records[31][4], 159);
}

TEST(AdjustmentRecordsTest, CurvesStoreOnlyCountsAboveOneAndAtMostThirtyTwoPoints) {
  std::vector<uint8_t> record(kPlugInCurvesBytes);
  const auto curveAt = [](size_t curve) { return curve * kPlugInCurveBytes; };
  for (size_t p = 0; p < 32; ++p) {
    PutInt32(record, curveAt(0) + p * 8, static_cast<int32_t>(p * 100));
    PutInt32(record, curveAt(0) + p * 8 + 4, 0x70000 + static_cast<int32_t>(p));
    PutInt32(record, curveAt(3) + p * 8, 500);
  }
  PutInt32(record, curveAt(0) + 256, 40);
  PutInt32(record, curveAt(3) + 256, 1);
  PutInt32(record, curveAt(5) + 256, 3);
  const SAdjustmentCurves curves = ConvertPlugInCurves(record.data());
  const SAdjustmentCurves defaults;
  EXPECT_EQ(curves.curves[0].count, 32);
  EXPECT_EQ(curves.curves[0].points[31], (std::array<uint16_t, 2>{3100, 31}));
  EXPECT_EQ(curves.curves[3].count, 2);
  EXPECT_EQ(curves.curves[3].points, defaults.curves[3].points);
  EXPECT_EQ(curves.curves[5].count, 3);
  EXPECT_EQ(curves.curves[5].points[2], (std::array<uint16_t, 2>{0, 0}));
  EXPECT_EQ(defaults.curves[7].points[1], (std::array<uint16_t, 2>{0xFFFF, 0xFFFF}));
}

}  // namespace
}  // namespace Quivane
