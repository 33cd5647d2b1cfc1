#include <gtest/gtest.h>

#include "foundation/PixelRounding.h"

namespace Quivane {
namespace {

TEST(PixelRoundingTest, RoundToIntGoesHalfAwayWithAHairOfBias) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {2.5, 3},  {-2.5, -3},   {2.4999999, 2}, {2.49999999, 3},  // within the bias a hair below goes up
      {-0.4, 0}, {359.0, 359}, {-45.0, -45},   {179.5, 180},    {1919.99, 1920},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(PixelRoundingTest, FloorForgivesAHairBelowAnInteger) {
  EXPECT_EQ(FloorWithTolerance(3.999999995), 4);
  EXPECT_EQ(FloorWithTolerance(3.99), 3);
  EXPECT_EQ(FloorWithTolerance(-0.5), -1);
  EXPECT_EQ(FloorWithTolerance(-2.0), -2);
}

}  // namespace
}  // namespace Quivane
