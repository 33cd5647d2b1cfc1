#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "CurveReference.h"
#include "vector/BezierLength.h"

namespace Quivane {
namespace {

// The chord rules written out plainly over de Casteljau points.
double ChordSum(const std::vector<SPointD>& c, int n) {
  double sum = 0;
  for (int i = 1; i <= n; ++i)
    sum += Distance(DeCasteljau(c, (i - 1) / double(n)), DeCasteljau(c, i / double(n)));
  return sum;
}

double ReferenceLength(const std::vector<SPointD>& c, bool precise) {
  const double rough = ChordSum(c, 4);
  const double k = std::trunc(rough / (precise ? 0.5 : 4.0));
  if (k <= 4) return rough;
  return ChordSum(c, precise ? int(k) : std::min(int(k), 255));
}

int ReferenceSteps(double count) { return std::clamp(int(std::trunc(count)), 4, 255); }

struct BezierLengthRandom : testing::Test {
  std::mt19937_64 random{5151};
  std::uniform_real_distribution<double> coordinate{-300, 300};
  std::uniform_real_distribution<double> unit{0, 1};
  std::vector<SPointD> Points(int n, double size = 1) {
    std::vector<SPointD> points;
    for (int i = 0; i < n; ++i) points.push_back({coordinate(random) * size, coordinate(random) * size});
    return points;
  }
};

TEST_F(BezierLengthRandom, LengthsFollowTheChordRules) {
  for (int i = 0; i < 300; ++i) {
    const double size = i % 3 == 0 ? 0.01 : 1;  // some short enough for the rough length
    const auto q = Points(3, size);
    const auto c = Points(4, size);
    for (bool precise : {false, true}) {
      const double lq = ReferenceLength(q, precise);
      const double lc = ReferenceLength(c, precise);
      EXPECT_NEAR(QuadBezierLength(q[0], q[1], q[2], precise), lq, 1e-9 * lq);
      EXPECT_NEAR(CubicBezierLength(c[0], c[1], c[2], c[3], precise), lc, 1e-9 * lc);
    }
    EXPECT_EQ(CubicBezierStepCount(c[0], c[1], c[2], c[3], 4), ReferenceSteps(ChordSum(c, 4) / 4));
    EXPECT_EQ(QuadBezierStepCount(q[0], q[1], q[2], 2), ReferenceSteps(ChordSum(q, 4) / 2));
  }
}

TEST(BezierLengthTest, ShortSegmentsReportTheirRoughLength) {
  // A straight cubic of length 19 along x: rough and chord lengths agree, so put a bend in.
  const SPointD c[4] = {{0, 0}, {6, 3}, {13, -3}, {18, 0}};
  const std::vector<SPointD> points(c, c + 4);
  const double rough = ChordSum(points, 4);
  ASSERT_LT(rough, 20);
  EXPECT_EQ(CubicBezierLength(c[0], c[1], c[2], c[3], false),
            BezierRoughLength(c[0], c[1], c[2], c[3], true));
  EXPECT_NEAR(CubicBezierLength(c[0], c[1], c[2], c[3], true), ChordSum(points, int(rough / 0.5)), 1e-12);
  const SPointD tiny[4] = {{0, 0}, {0.8, 0.8}, {1.6, -0.8}, {1.9, 0}};
  const double tinyRough = BezierRoughLength(tiny[0], tiny[1], tiny[2], tiny[3], true);
  ASSERT_LT(tinyRough, 2.5);
  EXPECT_EQ(CubicBezierLength(tiny[0], tiny[1], tiny[2], tiny[3], true), tinyRough);
}

TEST_F(BezierLengthRandom, PointsAtLengthFollowTheChordWalk) {
  for (int i = 0; i < 300; ++i) {
    const auto c = Points(4);
    const double length = CubicBezierLength(c[0], c[1], c[2], c[3], false);
    const double d = unit(random) * length;
    // The walk written out: chords of n equal parameter steps until the sum reaches d.
    const int n = ReferenceSteps(length * 0.25);
    double sum = 0;
    double expected = 1;
    for (int k = 1; k <= n; ++k) {
      const double chord = Distance(DeCasteljau(c, (k - 1) / double(n)), DeCasteljau(c, k / double(n)));
      sum += chord;
      if (sum >= d) {
        expected = (k - (sum - d) / chord) / n;
        break;
      }
    }
    SPointD out;
    const double t = CubicBezierPointAtLength(c[0], c[1], c[2], c[3], d, length, out);
    EXPECT_NEAR(t, expected, 1e-9);
    const SPointD at = DeCasteljau(c, t);
    EXPECT_NEAR(out.x, at.x, 1e-9 * Extent(c));
    EXPECT_NEAR(out.y, at.y, 1e-9 * Extent(c));
  }
}

TEST(BezierLengthTest, PointAtLengthAtTheEnds) {
  SPointD out;
  EXPECT_EQ(QuadBezierPointAtLength({0, 0}, {5, 5}, {10, 0}, 1000, 14, out), 1.0);
  EXPECT_EQ(out, (SPointD{10, 0}));
  // A segment on one spot asked for distance 0: the chord that reaches it has no length, so
  // the parameter where it starts is returned.
  const SPointD p{3, 4};
  EXPECT_EQ(CubicBezierPointAtLength(p, p, p, p, 0, 0, out), 0.0);
  EXPECT_EQ(out, p);
  EXPECT_EQ(CubicBezierPointAtLength(p, p, p, p, 1, 0, out), 1.0);
}

TEST_F(BezierLengthRandom, SamplesFollowTheRule) {
  SPointD samples[kBezierMaxSamples];
  for (int i = 0; i < 300; ++i) {
    const auto c = Points(4);
    const double t0 = unit(random);
    const double t1 = unit(random);
    const double step = 0.5 + 4 * unit(random);
    const int n = ReferenceSteps(ChordSum(c, 4) * std::fabs(t1 - t0) / step);
    ASSERT_EQ(CubicBezierSample(c[0], c[1], c[2], c[3], step, t0, t1, samples), n + 1);
    for (int k = 0; k <= n; ++k) {
      const SPointD expected = DeCasteljau(c, t0 + k * (t1 - t0) / n);
      EXPECT_NEAR(samples[k].x, expected.x, 1e-9 * Extent(c));
      EXPECT_NEAR(samples[k].y, expected.y, 1e-9 * Extent(c));
    }
    // The last point is taken at t1 itself, not at the sum of the steps.
    SPointD single[kBezierMaxSamples];
    ASSERT_EQ(CubicBezierSample(c[0], c[1], c[2], c[3], step, t1, t1, single), 5);
    EXPECT_EQ(samples[n], single[0]);
  }
}

TEST(BezierLengthTest, SampleCountsAreClamped) {
  SPointD samples[kBezierMaxSamples];
  EXPECT_EQ(QuadBezierSample({0, 0}, {0.1, 0.1}, {0.2, 0}, 4, 0, 1, samples), 5);
  EXPECT_EQ(QuadBezierSample({0, 0}, {5000, 5000}, {10000, 0}, 1, 0, 1, samples), 256);
  // An empty range still gives five points, all on one spot.
  const SPointD p0{0, 0}, p1{10, 30}, p2{20, -5}, p3{33, 7};
  ASSERT_EQ(CubicBezierSample(p0, p1, p2, p3, 0.7, 0.4, 0.4, samples), 5);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(samples[i], samples[0]);
  EXPECT_EQ(CubicBezierStepCount(p0, p1, p2, p3, 1e9), 4);
  EXPECT_EQ(CubicBezierStepCount(p0, p1, p2, p3, 1e-9), 255);
}

TEST(BezierLengthTest, NearestPointShortcutsAtTheEnds) {
  SPointD out;
  EXPECT_EQ(QuadBezierNearestPoint({0, 0}, {5, 5}, {10, 0}, {-3, -1}, out), 0.0);
  EXPECT_EQ(out, (SPointD{0, 0}));
  EXPECT_EQ(QuadBezierNearestPoint({0, 0}, {5, 5}, {10, 0}, {10, 0}, out), 1.0);
  EXPECT_EQ(out, (SPointD{10, 0}));
  EXPECT_EQ(CubicBezierNearestPoint({0, 0}, {5, 5}, {10, 5}, {15, 0}, {18, -2}, out), 1.0);
  EXPECT_EQ(out, (SPointD{15, 0}));
}

TEST_F(BezierLengthRandom, NearestPointsLieWithinTheChordErrorOfABruteForceSearch) {
  for (int i = 0; i < 200; ++i) {
    const auto c = Points(4);
    const SPointD q{coordinate(random), coordinate(random)};
    SPointD out;
    const double t = CubicBezierNearestPoint(c[0], c[1], c[2], c[3], q, out);
    ASSERT_GE(t, 0.0);
    ASSERT_LE(t, 1.0);
    // The distance to the curve by 10^5 steps, and how far the sampling polyline strays from it.
    double brute = 1e300;
    for (int k = 0; k <= 100000; ++k) brute = std::min(brute, Distance(q, DeCasteljau(c, k / 1e5)));
    SPointD samples[kBezierMaxSamples];
    const int count = CubicBezierSample(c[0], c[1], c[2], c[3], 4, 0, 1, samples);
    double chordError = 0;
    for (int k = 0; k + 1 < count; ++k) {
      const SPointD middle = DeCasteljau(c, (k + 0.5) / (count - 1));
      const SPointD chordMiddle{(samples[k].x + samples[k + 1].x) / 2, (samples[k].y + samples[k + 1].y) / 2};
      chordError = std::max(chordError, Distance(middle, chordMiddle));
    }
    const double found = Distance(q, out);
    if (t == 0.0 || t == 1.0) {
      EXPECT_GE(found, brute - 1e-9);
      continue;
    }
    EXPECT_LE(std::fabs(found - brute), chordError + 1e-9) << i;
  }
}

}  // namespace
}  // namespace Quivane
