#include <gtest/gtest.h>

#include "raster/ComputeLuminance.h"

namespace Quivane {
namespace {

TEST(ComputeLuminanceTest, WeighsTheChannelsAndStaysWithinZeroAndOne) {
  struct SCase {
    uint32_t r, g, b, max;
    double expected;
  };
  const SCase cases[] = {
      {255, 255, 255, 255, 1.0},  // the weights sum to 1.000001
      {0, 0, 0, 255, 0.0},
      {255, 0, 0, 255, 0.298912},
      {0, 65535, 0, 65535, 0.586611},
      {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.114478},
      {200, 100, 50, 255, (0.586611 * 100 + 0.298912 * 200 + 0.114478 * 50) / 255},
      {300, 300, 300, 255, 1.0},
      {1, 1, 1, 0, 0.0},
  };
  for (const SCase& c : cases) {
    EXPECT_DOUBLE_EQ(c.expected, ComputeLuminance(c.r, c.g, c.b, c.max)) << c.r << "," << c.g << "," << c.b;
  }
  EXPECT_EQ(1.0, ComputeLuminance(255, 255, 255, 255));
}

}  // namespace
}  // namespace Quivane
