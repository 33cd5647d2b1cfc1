#include <gtest/gtest.h>

#include "raster/tone/SToneColor.h"

namespace Quivane {
namespace {

struct SExpected {
  uint8_t r, g, b, a;
  // cyan, magenta, yellow, black in 16 bits; the 8-bit forms are these * 255 / 65535.
  int32_t c16, m16, y16, k16;
};

class SToneColorTest : public testing::TestWithParam<SExpected> {};

TEST_P(SToneColorTest, ProcessColoursInBothWidths) {
  const SExpected e = GetParam();
  SToneColor color;
  color.Set(e.r, e.g, e.b, e.a);
  EXPECT_EQ(e.r, color.red8);
  EXPECT_EQ(e.g, color.green8);
  EXPECT_EQ(e.b, color.blue8);
  EXPECT_EQ(e.a, color.alpha8);
  EXPECT_EQ(e.r * 257, color.red16);
  EXPECT_EQ(e.g * 257, color.green16);
  EXPECT_EQ(e.b * 257, color.blue16);
  EXPECT_EQ(e.a * 257, color.alpha16);
  EXPECT_EQ(e.c16, color.cyan16);
  EXPECT_EQ(e.m16, color.magenta16);
  EXPECT_EQ(e.y16, color.yellow16);
  EXPECT_EQ(e.k16, color.black16);
  EXPECT_EQ(e.c16 * 255LL / 65535, color.cyan8);
  EXPECT_EQ(e.m16 * 255LL / 65535, color.magenta8);
  EXPECT_EQ(e.y16 * 255LL / 65535, color.yellow8);
  EXPECT_EQ(e.k16 * 255LL / 65535, color.black8);
}

// Grey 128: C' = M' = Y' = 65535 - 32896 = 32639 = K, nothing left for the colours.
// (10, 20, 250): C' = 62965, M' = 60395, Y' = 1285 = K; C = 61680 * 65535 / 64250 = 62913,
// M = 59110 * 65535 / 64250 = 60292 (the products pass 2^32, which 32 bits would wrap).
INSTANTIATE_TEST_SUITE_P(Colours, SToneColorTest,
                         testing::Values(SExpected{255, 255, 255, 255, 0, 0, 0, 0},
                                         SExpected{0, 0, 0, 255, 0, 0, 0, 65535},
                                         SExpected{255, 0, 0, 255, 0, 65535, 65535, 0},
                                         SExpected{128, 128, 128, 0, 0, 0, 0, 32639},
                                         SExpected{10, 20, 250, 7, 62913, 60292, 0, 1285}));

}  // namespace
}  // namespace Quivane
