#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "raster/render/ScaledSamplers.h"

namespace Quivane {
namespace {

// One block's planes with the four pixels (10, 20) to (11, 21) set.
struct SBlock {
  uint8_t color[256 * 256 * 4] = {};
  uint8_t alpha[256 * 256] = {};
  void Set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    const size_t at = static_cast<size_t>(y) * 256 + x;
    color[at * 4] = b;
    color[at * 4 + 1] = g;
    color[at * 4 + 2] = r;
    color[at * 4 + 3] = 99;
    alpha[at] = a;
  }
};

TEST(ScaledSamplersTest, EqualColoursKeepTheirColourAndMixTheAlphas) {
  static SBlock block;
  block.Set(10, 20, 40, 50, 60, 255);
  block.Set(11, 20, 40, 50, 60, 0);
  block.Set(10, 21, 40, 50, 60, 100);
  block.Set(11, 21, 40, 50, 60, 30);
  // A quarter pixel right and down of (10, 20): weights 9, 3, 3, 1 sixteenths.
  const SFootprint f{10 * 256 + 64, 20 * 256 + 64, 10 * 256 + 320, 20 * 256 + 320};
  uint8_t color[4] = {1, 2, 3, 4};
  uint8_t alpha = 7;
  ResolveNeighbourhood(SDestination{color, &alpha},
                       BilinearNeighbourhood(SBlockReader{block.color, block.alpha}, f), kBilinearArea);
  EXPECT_EQ(color[0], 40);
  EXPECT_EQ(color[2], 60);
  EXPECT_EQ(color[3], 4);  // the fourth byte is not written
  EXPECT_EQ(alpha, (255 * 9 + 0 * 3 + 100 * 3 + 30 * 1 + 8) / 16);
}

TEST(ScaledSamplersTest, TransparentNeighboursKeepTheColourExceptInTheSimdGroups) {
  static SBlock block;
  const SFootprint f{10 * 256 + 64, 20 * 256 + 64, 10 * 256 + 320, 20 * 256 + 320};
  const SNeighbourhood n = BilinearNeighbourhood(SBlockReader{block.color, block.alpha}, f);
  uint8_t color[4] = {1, 2, 3, 4};
  uint8_t alpha = 7;
  ResolveNeighbourhood(SDestination{color, &alpha}, n, kBilinearArea);
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(color[0], 1);
  alignas(16) uint8_t colors[16];
  uint8_t alphas[4];
  std::memset(colors, 9, sizeof colors);
  const SNeighbourhood four[4] = {n, n, n, n};
  ResolveNeighbourhoods4Simd(colors, alphas, four, 256.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(colors[i], 0) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(alphas[i], 0);
}

TEST(ScaledSamplersTest, TheSimdGroupStoresAlphaInTheFourthByteEvenUnaligned) {
  static SBlock block;
  block.Set(10, 20, 200, 100, 50, 255);
  block.Set(11, 20, 0, 0, 0, 255);
  const SFootprint exact{10 * 256, 20 * 256, 11 * 256, 21 * 256};
  const SFootprint half{10 * 256 + 128, 20 * 256, 11 * 256 + 128, 21 * 256};
  const SBlockReader reader{block.color, block.alpha};
  const SNeighbourhood four[4] = {BilinearNeighbourhood(reader, exact), BilinearNeighbourhood(reader, half),
                                  BilinearNeighbourhood(reader, exact), BilinearNeighbourhood(reader, half)};
  uint8_t storage[17 + 16];
  uint8_t* colors = storage + 1;  // not 16-byte aligned
  uint8_t alphas[4];
  ResolveNeighbourhoods4Simd(colors, alphas, four, 256.0f);
  EXPECT_EQ(colors[0], 200);
  EXPECT_EQ(colors[3], 255);
  EXPECT_EQ(colors[4], 100);  // the mean of 200 and 0
  EXPECT_EQ(colors[5], 50);
  EXPECT_EQ(colors[6], 25);
  EXPECT_EQ(alphas[1], 255);
}

TEST(ScaledSamplersTest, APartlyTransparentPixelLiesOverItsCheckerCell) {
  const SCheckerBackground checker;
  uint8_t color[4] = {100, 0, 255, 17};
  uint8_t alpha = 128;
  // (20, 3) lies in cell (1, 0): odd, the second colour.
  BlendOverChecker(SDestination{color, &alpha}, 20, 3, checker);
  EXPECT_EQ(color[0], (100 * 128 + 204 * 127) / 255);
  EXPECT_EQ(color[2], (255 * 128 + 204 * 127) / 255);
  EXPECT_EQ(color[3], 17);
  EXPECT_EQ(alpha, 255);
  uint8_t clear[4] = {5, 5, 5, 5};
  uint8_t none = 0;
  BlendOverChecker(SDestination{clear, &none}, 0, 0, checker);
  EXPECT_EQ(clear[0], 255);
}

// Four pixels over the checker at once give the bytes of the single-pixel rule, across
// cell edges, at negative positions and for every alpha; the fourth bytes stay.
TEST(ScaledSamplersTest, GroupsLieOverTheCheckerAsSinglePixelsDo) {
  std::mt19937 rng(8);
  SCheckerBackground checker;
  for (int round = 0; round < 20000; ++round) {
    checker.cellShift = static_cast<int32_t>(rng() % 6);
    const auto x = static_cast<int32_t>(rng() % 600) - 300;
    const auto y = static_cast<int32_t>(rng() % 600) - 300;
    uint8_t color[16];
    uint8_t alpha[4];
    for (uint8_t& b : color) b = static_cast<uint8_t>(rng());
    for (uint8_t& a : alpha) {
      const uint32_t pick = rng() % 3;
      a = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : rng());
    }
    uint8_t expectedColor[16];
    uint8_t expectedAlpha[4];
    std::memcpy(expectedColor, color, 16);
    std::memcpy(expectedAlpha, alpha, 4);
    for (int i = 0; i < 4; ++i)
      BlendOverChecker(SDestination{expectedColor + 4 * i, expectedAlpha + i}, x + i, y, checker);
    BlendOverChecker4(color, alpha, x, y, checker);
    ASSERT_EQ(0, std::memcmp(expectedColor, color, 16)) << "round " << round;
    ASSERT_EQ(0, std::memcmp(expectedAlpha, alpha, 4)) << "round " << round;
  }
}

// The group path that reads a block's planes directly gives the bytes of the path through
// gathered neighbourhoods, for whole, half-whole and fractional positions anywhere in the
// block short of its last row and column.
TEST(ScaledSamplersTest, BilinearGroupsFromBlockPlanesMatchGatheredNeighbourhoods) {
  static SBlock block;
  std::mt19937 rng(5);
  for (size_t i = 0; i < sizeof(block.color); ++i) block.color[i] = static_cast<uint8_t>(rng());
  for (auto& a : block.alpha) {
    const uint32_t pick = rng() % 3;
    a = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : rng());
  }
  const SBlockReader reader{block.color, block.alpha};
  for (int round = 0; round < 20000; ++round) {
    SFootprint f[4];
    SNeighbourhood n[4];
    for (int k = 0; k < 4; ++k) {
      const auto fraction = [&rng]() { return static_cast<int32_t>(rng() % 4 == 0 ? 0 : rng() % 256); };
      const auto left = static_cast<int32_t>(rng() % 255) * 256 + fraction();
      const auto top = static_cast<int32_t>(rng() % 255) * 256 + fraction();
      f[k] = SFootprint{left, top, left + 187, top + 187};
      n[k] = BilinearNeighbourhood(reader, f[k]);
    }
    uint8_t expectedColor[16];
    uint8_t expectedAlpha[4];
    uint8_t color[16];
    uint8_t alpha[4];
    ResolveNeighbourhoods4Simd(expectedColor, expectedAlpha, n, 256.0f);
    ResolveBilinear4Simd(color, alpha, block.color, block.alpha, f);
    ASSERT_EQ(0, std::memcmp(expectedColor, color, 16)) << "round " << round;
    ASSERT_EQ(0, std::memcmp(expectedAlpha, alpha, 4)) << "round " << round;
  }
}

}  // namespace
}  // namespace Quivane
