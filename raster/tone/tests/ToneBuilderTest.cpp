#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "raster/tone/ToneDotCoverage.h"
#include "raster/tone/ToneDotProfile.h"
#include "raster/tone/ToneDotRanks.h"
#include "raster/tone/ToneGradationCurve.h"
#include "raster/tone/ToneMath.h"
#include "raster/tone/ToneNoise.h"
#include "raster/tone/ToneTableData.h"
#include "raster/tone/ToneTile.h"

namespace Quivane {
namespace {

struct STile {
  QVToneCell cell;
  std::vector<uint8_t> mask;
};

STile MakeTile(int32_t q, int32_t r) {
  STile tile;
  EXPECT_TRUE(BuildToneTile(q, r, tile.cell, tile.mask));
  return tile;
}

int32_t CountInk(const std::vector<uint8_t>& coverage) {
  return static_cast<int32_t>(std::count(coverage.begin(), coverage.end(), uint8_t{0}));
}

TEST(ToneCellTest, SixHundredDpiSixtyLinesAtFortyFiveDegrees) {
  EXPECT_DOUBLE_EQ(10.0, ToneCellSize(60.0, 100.0, 600.0));
  const SToneCellGeometry snapped = ComputeToneCell(10.0, 45, true);
  EXPECT_EQ(7, snapped.q);
  EXPECT_EQ(7, snapped.r);
  EXPECT_DOUBLE_EQ(std::sqrt(98.0), snapped.cell);
  EXPECT_DOUBLE_EQ(0.7071, snapped.sine);
  EXPECT_DOUBLE_EQ(0.7071, snapped.cosine);
  const SToneCellGeometry exact = ComputeToneCell(10.0, 45, false);
  EXPECT_DOUBLE_EQ(10.0, exact.cell);
  EXPECT_DOUBLE_EQ(std::sin(std::numbers::pi / 4), exact.sine);
}

TEST(ToneCellTest, AngleIsTakenModuloAQuarterTurn) {
  const SToneCellGeometry a = ComputeToneCell(10.0, 120, true);
  EXPECT_EQ(9, a.q);  // 30 degrees: 10 cos 30 = 8.66
  EXPECT_EQ(5, a.r);
  const SToneCellGeometry negative = ComputeToneCell(10.0, -60, true);
  EXPECT_EQ(a.q, negative.q);
  EXPECT_EQ(a.r, negative.r);
  const SToneCellGeometry tiny = ComputeToneCell(0.3, 0, true);
  EXPECT_DOUBLE_EQ(1.0, tiny.cell);
}

TEST(ToneMathTest, NumericHelpers) {
  EXPECT_DOUBLE_EQ(1.0, ToneCellSize(0.0, 100.0, 600.0));
  EXPECT_DOUBLE_EQ(5.0, ToneCellSize(60.0, 50.0, 600.0));
  double exact = 0.0;
  EXPECT_EQ(1181, ToneGradationLength(5.0, 100.0, 600.0, exact));
  EXPECT_DOUBLE_EQ(5.0 / 2.54 * 600.0, exact);
  EXPECT_EQ(1, ToneGradationLength(0.001, 100.0, 600.0, exact));
  EXPECT_DOUBLE_EQ(1.0, exact);
  EXPECT_DOUBLE_EQ(7.0, InterpolateLinear(3.0, 3.0, 7.0, 3.0, 9.0));
  EXPECT_DOUBLE_EQ(8.0, InterpolateLinear(4.0, 3.0, 7.0, 5.0, 9.0));
  std::vector<int32_t> levels = {0, 100, 4096};
  ComplementLevels(levels.data(), 3);
  EXPECT_EQ((std::vector<int32_t>{4096, 3996, 0}), levels);
  std::vector<uint8_t> bytes(256);
  FillIdentityTable(bytes.data());
  EXPECT_EQ(200, bytes[200]);
  InvertBytes(bytes.data(), 256);
  EXPECT_EQ(55, bytes[200]);
  EXPECT_EQ(255, CountInsidePixels(bytes.data(), 256));
}

TEST(ToneMathTest, LevelLookups) {
  const int32_t table[] = {10, 20, 30, 40};
  EXPECT_EQ(40, LookupLevelLinear(-1.0, 4, 4.0, table, true));
  EXPECT_EQ(30, LookupLevelLinear(-6.0, 4, 4.0, table, true));
  EXPECT_EQ(20, LookupLevelLinear(5.5, 4, 4.0, table, true));
  EXPECT_EQ(10, LookupLevelLinear(-3.0, 4, 4.0, table, false));
  EXPECT_EQ(40, LookupLevelLinear(9.0, 4, 4.0, table, false));
  EXPECT_EQ(10, LookupLevelRadial(0.5, 0.5, 4, 4.0, table, 1.0, false));
  EXPECT_EQ(30, LookupLevelRadial(3.0, 2.0, 4, 4.0, table, 0.25, false));  // sqrt(9 / 4 + 4) = 2.5
  EXPECT_EQ(40, LookupLevelRadial(30.0, 40.0, 4, 4.0, table, 1.0, false));
  EXPECT_EQ(20, LookupLevelRadial(3.0, 4.0, 4, 4.0, table, 1.0, true));  // 5 mod 4
}

TEST(ToneTileTest, AxisAlignedCellFillsItsTile) {
  const STile tile = MakeTile(4, 0);
  ASSERT_EQ(4, tile.cell.side);
  ASSERT_EQ(16u, tile.mask.size());
  for (int32_t k = 0; k < 4; ++k) {
    for (int32_t l = 0; l < 4; ++l) {
      // The inner square joins the side midpoints: a diamond, half-open on its far sides.
      const double x = l - 2.0;
      const double y = k - 2.0;
      const bool inner = y - x >= -2 && y - x < 2 && y + x >= -2 && y + x < 2;
      EXPECT_EQ(inner ? kTileInner : kTileInside, tile.mask[k * 4 + l]) << l << "," << k;
    }
  }
}

TEST(ToneTileTest, RotatedCellHasTheCellAreaInside) {
  for (const auto& [q, r] :
       std::vector<std::pair<int32_t, int32_t>>{{7, 7}, {5, 2}, {3, 8}, {14, 14}, {9, 5}}) {
    const STile tile = MakeTile(q, r);
    EXPECT_EQ(q + r, tile.cell.side);
    // Lattice translates of the cell tile the plane: q^2 + r^2 pixels each.
    EXPECT_EQ(q * q + r * r, CountInsidePixels(tile.mask.data(), tile.cell.length)) << q << "," << r;
    const int32_t inner = static_cast<int32_t>(std::count(tile.mask.begin(), tile.mask.end(), kTileInner));
    EXPECT_NEAR((q * q + r * r) / 2.0, inner, (q + r) * 1.0) << q << "," << r;
  }
}

TEST(ToneTileTest, IndexTablesAgreeWithTheWalkStart) {
  for (const auto& [q, r] :
       std::vector<std::pair<int32_t, int32_t>>{{7, 7}, {4, 0}, {5, 2}, {3, 8}, {9, 5}}) {
    const STile tile = MakeTile(q, r);
    std::vector<int32_t> right;
    std::vector<int32_t> down;
    ASSERT_TRUE(BuildTileRightIndex(q, r, tile.cell, tile.mask, right));
    ASSERT_TRUE(BuildTileDownIndex(q, r, tile.cell, tile.mask, down));
    for (int32_t b = -20; b < 20; ++b) {
      for (int32_t a = -20; a < 20; ++a) {
        const int32_t here = TileWalkStart(a, b, q, r, tile.mask);
        ASSERT_GE(here, 0);
        ASSERT_EQ(TileWalkStart(a + 1, b, q, r, tile.mask), right[here])
            << q << "," << r << " " << a << "," << b;
        ASSERT_EQ(TileWalkStart(a, b + 1, q, r, tile.mask), down[here])
            << q << "," << r << " " << a << "," << b;
        // Lattice translates land on the same tile pixel.
        ASSERT_EQ(here, TileWalkStart(a + q, b + r, q, r, tile.mask));
        ASSERT_EQ(here, TileWalkStart(a - r, b + q, q, r, tile.mask));
      }
    }
  }
}

TEST(ToneTileTest, IndexTablesRefuseAMismatchedVector) {
  const STile tile = MakeTile(5, 2);
  std::vector<int32_t> table;
  EXPECT_FALSE(BuildTileRightIndex(5, 3, tile.cell, tile.mask, table));
  EXPECT_FALSE(BuildTileDownIndex(5, 2, tile.cell, {}, table));
}

TEST(ToneTileTest, NeighbourSearchOrder) {
  int32_t x = 0;
  int32_t y = 0;
  // i = -2, j = -2 first: (x + 2q - 2r... ) only the first inside one is taken.
  ASSERT_TRUE(FindTileNeighbour(-3, 2, 4, 0, x, y));
  EXPECT_EQ(1, x);
  EXPECT_EQ(2, y);
  EXPECT_FALSE(FindTileNeighbour(100, 100, 4, 0, x, y));
}

TEST(ToneCoverageTest, DensityZeroAndOne) {
  const STile tile = MakeTile(7, 7);
  std::vector<uint8_t> out;
  ASSERT_TRUE(BuildDotRound(0.0, 9.9, tile.mask, out, tile.cell));
  EXPECT_EQ(0, CountInk(out));
  ASSERT_TRUE(BuildDotRound(1.0, 9.9, tile.mask, out, tile.cell));
  EXPECT_EQ(98, CountInk(out));
  for (size_t i = 0; i < out.size(); ++i)
    if (tile.mask[i] == kTileOutside) EXPECT_EQ(255, out[i]);
}

TEST(ToneCoverageTest, ShapesInkTheirShareOfTheCell) {
  const STile tile = MakeTile(7, 7);
  const double cell = std::sqrt(98.0);
  std::vector<uint8_t> out;
  for (const double density : {0.1, 0.3, 0.5, 0.8}) {
    const int32_t target = static_cast<int32_t>(std::round(98 * density));
    ASSERT_TRUE(BuildDotRound(density, cell, tile.mask, out, tile.cell));
    EXPECT_NEAR(target, CountInk(out), 1) << "round " << density;
    // Straight-edged shapes grow by whole rows of the rotated grid (up to q + r pixels).
    ASSERT_TRUE(BuildDotSquare(density, cell, tile.mask, out, tile.cell));
    EXPECT_NEAR(target, CountInk(out), 14) << "square " << density;
    ASSERT_TRUE(BuildDotDiamond(density, cell, tile.mask, out, tile.cell));
    EXPECT_NEAR(target, CountInk(out), 14) << "diamond " << density;
    ASSERT_TRUE(BuildDotLine(density, cell, tile.mask, out, tile.cell, 45));
    EXPECT_NEAR(target, CountInk(out), 14) << "line " << density;
    ASSERT_TRUE(BuildDotEllipse(density, cell, tile.mask, out, tile.cell, 0.7071, 0.7071));
    EXPECT_NEAR(target, CountInk(out), 1) << "ellipse " << density;
    ASSERT_TRUE(BuildDotProfile(GetDotProfile(1), density, cell, out, tile.cell, 45));
    EXPECT_NEAR(static_cast<int32_t>(196 * density), CountInk(out), 8) << "profile " << density;
  }
}

TEST(ToneCoverageTest, RoundDotGrowsFromTheCentre) {
  const STile tile = MakeTile(10, 0);
  std::vector<uint8_t> out;
  ASSERT_TRUE(BuildDotRound(0.2, 10.0, tile.mask, out, tile.cell));
  // The centre pixel is ink, the corners are not.
  EXPECT_EQ(0, out[5 * 10 + 5]);
  EXPECT_EQ(255, out[0]);
  EXPECT_EQ(255, out[99]);
}

TEST(ToneRankTest, RoundRanksFillTheInnerSquareFirst) {
  const STile tile = MakeTile(7, 7);
  std::vector<int32_t> counts(4097);
  for (int32_t i = 0; i <= 4096; ++i) counts[i] = static_cast<int32_t>(std::round(i / 4096.0 * 98));
  std::vector<int32_t> ranks;
  ASSERT_TRUE(RankDotRound(tile.mask, ranks, tile.cell, counts));
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (tile.mask[i] == kTileOutside) {
      EXPECT_EQ(kRankNever, ranks[i]);
    } else if (tile.mask[i] == kTileInside) {
      EXPECT_GE(ranks[i], 2048) << i;
    }
    if (ranks[i] < 2048) EXPECT_EQ(kTileInner, tile.mask[i]);
  }
  // At each level, the pixels ranked below it are about the wanted count.
  for (const int32_t level : {512, 1024, 2048, 3000, 4000}) {
    const auto inked = std::count_if(ranks.begin(), ranks.end(), [&](int32_t rank) { return rank < level; });
    EXPECT_NEAR(counts[level], inked, 3) << level;
  }
}

TEST(ToneRankTest, ComplementTurnsSquareRanksAround) {
  const STile tile = MakeTile(7, 7);
  std::vector<int32_t> counts(4097);
  for (int32_t i = 0; i <= 4096; ++i) counts[i] = static_cast<int32_t>(std::round(i / 4096.0 * 98));
  std::vector<int32_t> ranks;
  ASSERT_TRUE(RankDotSquare(tile.mask, ranks, tile.cell, counts));
  std::vector<int32_t> complemented = ranks;
  ComplementLevels(complemented.data(), static_cast<int32_t>(complemented.size()));
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (tile.mask[i] == kTileOutside) continue;
    ASSERT_LE(ranks[i], 4096);
    EXPECT_EQ(4096 - ranks[i], complemented[i]);
  }
}

TEST(ToneCurveTest, RejectsBadPointCounts) {
  std::vector<int32_t> levels(10, -7);
  const SCurvePoint one[] = {{0, 0}};
  EXPECT_EQ(0, EvaluateGradationCurve(one, 1, levels.data(), 10));
  std::vector<SCurvePoint> many(33, SCurvePoint{1, 1});
  EXPECT_EQ(0, EvaluateGradationCurve(many.data(), 33, levels.data(), 10));
  EXPECT_EQ(std::vector<int32_t>(10, -7), levels);
}

TEST(ToneCurveTest, TwoPointsGiveAStraightLine) {
  std::vector<int32_t> levels(10, -1);
  const SCurvePoint line[] = {{0, 0}, {10, 90}};
  ASSERT_EQ(1, EvaluateGradationCurve(line, 2, levels.data(), 10));
  // Through (0, 0) and (9, 90).
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(10 * i, levels[i]);
}

TEST(ToneCurveTest, SplineThroughCollinearPointsIsStraight) {
  std::vector<int32_t> levels(200, -1);
  const SCurvePoint points[] = {{0, 0}, {50, 100}, {100, 200}, {200, 400}};
  ASSERT_EQ(1, EvaluateGradationCurve(points, 4, levels.data(), 200));
  for (int32_t i = 0; i < 200; ++i) EXPECT_NEAR(2 * i, levels[i], 3) << i;
}

TEST(ToneCurveTest, MirroredRepeatAndClamping) {
  const std::vector<SCurvePoint> points = {{0, 0}, {255, 255}};
  const std::vector<int32_t> curve = BuildGradationCurve(points, 2, 10, 10.0);
  ASSERT_EQ(20u, curve.size());
  EXPECT_EQ(4096, curve[0]);
  for (int32_t m = 0; m < 10; ++m) EXPECT_EQ(curve[std::max(0, 8 - m)], curve[10 + m]) << m;
  for (const int32_t level : curve) {
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 4096);
  }
}

TEST(ToneTablesTest, DotProfilesReproduceTheirFixedValues) {
  const struct {
    int32_t profile;
    int32_t start;
    int32_t period;
    int32_t half;
    std::vector<double> first;
    double smallest;  // negative: not fixed
  } cases[] = {
      {1, 270, 36, 18, {1.0, 0.9664, 0.9353}, 0.6489},      {2, 285, 60, 30, {1.0, 0.9994, 0.9974}, 0.3284},
      {3, 270, 72, 36, {1.0, 0.9035, 0.8623}, -1},          {10, 270, 72, 36, {}, 0.2261},
      {11, 180, 90, 45, {0.35, 0.3965, 0.4716}, 0.35},      {14, 225, 90, 90, {1.0, 0.9178, 0.8758}, 0.4365},
      {15, 270, 360, 180, {0.2789, 0.2793, 0.2806}, 0.2789}};
  for (const auto& c : cases) {
    const SDotProfile profile = GetDotProfile(c.profile);
    EXPECT_EQ(c.start, profile.startAngle);
    EXPECT_EQ(c.period, profile.period);
    EXPECT_EQ(c.half, profile.half);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(c.first[i], profile.factors[i]) << c.profile;
    const double smallest = *std::min_element(profile.factors, profile.factors + profile.half);
    if (c.smallest > 0) EXPECT_EQ(c.smallest, smallest) << c.profile;
    for (int32_t i = 0; i < profile.half; ++i) {
      EXPECT_GT(profile.factors[i], 0.0);
      EXPECT_LE(profile.factors[i], 1.0);
    }
  }
  for (int32_t p = 1; p <= 17; ++p) EXPECT_NE(nullptr, GetDotProfile(p).factors) << p;
  EXPECT_EQ(nullptr, GetDotProfile(18).factors);
}

TEST(ToneTablesTest, ProfileLookupFoldsWithinThePeriod) {
  const SDotProfile profile = GetDotProfile(1);
  EXPECT_EQ(profile.factors[0], LookupDotProfile(profile, 0));
  EXPECT_EQ(profile.factors[0], LookupDotProfile(profile, 35));
  EXPECT_EQ(profile.factors[1], LookupDotProfile(profile, 34));
  EXPECT_EQ(profile.factors[17], LookupDotProfile(profile, 18));
  EXPECT_EQ(profile.factors[1], LookupDotProfile(profile, -2));
  EXPECT_EQ(profile.factors[2], LookupDotProfile(profile, 38));
}

TEST(ToneTablesTest, RoundDotRadiiReproduceTheirFixedValues) {
  EXPECT_EQ(0.0, kRoundDotRadii[0]);
  EXPECT_EQ(0.01763523, kRoundDotRadii[1]);
  EXPECT_EQ(0.176352343, kRoundDotRadii[100]);
  EXPECT_EQ(0.557675077, kRoundDotRadii[1000]);
  EXPECT_EQ(0.706950774, kRoundDotRadii[1607]);
  EXPECT_EQ(0.707106781, kRoundDotRadii[1608]);
  EXPECT_EQ(0.925537099, kRoundDotRadii[2000]);
  EXPECT_EQ(1.0, kRoundDotRadii[2047]);
  for (int32_t i = 1; i < 2048; ++i) ASSERT_GT(kRoundDotRadii[i], kRoundDotRadii[i - 1]) << i;
  // Up to 1607 a disc covering i / 4096 of the cell.
  for (const int32_t i : {10, 500, 1200, 1600})
    EXPECT_NEAR(std::sqrt(i / (1024 * std::numbers::pi)), kRoundDotRadii[i], 2e-4) << i;
}

TEST(ToneTablesTest, NoisePermutationAndGradients) {
  const int32_t head[] = {57, 251, 47, 58, 115, 41, 88, 15};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(head[i], kNoisePermutation[i]);
  std::vector<int32_t> seen(kNoisePermutation, kNoisePermutation + 256);
  std::sort(seen.begin(), seen.end());
  std::vector<int32_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(all, seen);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(kNoisePermutation[i], kNoisePermutation[256 + i]);
  EXPECT_EQ(kNoisePermutation[0], kNoisePermutation[512]);
  EXPECT_EQ(kNoisePermutation[1], kNoisePermutation[513]);
  EXPECT_FLOAT_EQ(-0.979367f, kNoiseGradients[0][0]);
  EXPECT_FLOAT_EQ(-0.202092f, kNoiseGradients[0][1]);
  for (const auto& g : kNoiseGradients) EXPECT_NEAR(1.0, std::hypot(g[0], g[1]), 1e-5);
}

TEST(ToneNoiseTest, ScalesAndRange) {
  const SToneNoiseScales plain = ComputeToneNoiseScales(100, 0, 100.0, 600.0, 0);
  EXPECT_FLOAT_EQ(40.0f / 255.0f, plain.x);
  EXPECT_FLOAT_EQ(40.0f / 255.0f, plain.y);
  EXPECT_FLOAT_EQ(1.0f, plain.octaveStart);
  const SToneNoiseScales stretched = ComputeToneNoiseScales(100, 10, 100.0, 600.0, 0);
  EXPECT_FLOAT_EQ(40.0f / 255.0f / 2.0f, stretched.x);
  EXPECT_FLOAT_EQ(40.0f / 255.0f, stretched.y);
  const SToneNoiseScales turned = ComputeToneNoiseScales(100, 10, 100.0, 600.0, 100);
  EXPECT_FLOAT_EQ(40.0f / 255.0f, turned.x);
  EXPECT_FLOAT_EQ(40.0f / 255.0f / 2.0f, turned.y);
  const SToneNoiseScales fine = ComputeToneNoiseScales(10, 0, 10.0, 60.0, 0);
  EXPECT_FLOAT_EQ(0.998f, fine.x);
  EXPECT_FLOAT_EQ(1.5f, fine.octaveStart);
  float low = 1.0f;
  float high = 0.0f;
  for (int32_t i = 0; i < 4000; ++i) {
    const float n = ToneNoiseValue(i * 0.37f, i * 0.11f, 1.0f);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 1.0f);
  EXPECT_LT(low, 0.25f);
  EXPECT_GT(high, 0.75f);
  // Gradient noise is zero on the lattice points.
  EXPECT_FLOAT_EQ(0.0f, PerlinNoise2D(3.0f, 5.0f, 1.0f));
}

}  // namespace
}  // namespace Quivane
