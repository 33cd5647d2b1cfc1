#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "CurveReference.h"
#include "vector/BezierSegment.h"

namespace Quivane {
namespace {

void ExpectNear(SPointD actual, SPointD expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct RandomSegments : testing::Test {
  std::mt19937_64 random{51};
  std::uniform_real_distribution<double> coordinate{-500, 500};
  std::uniform_real_distribution<double> unit{0, 1};
  std::vector<SPointD> Points(int n) {
    std::vector<SPointD> points;
    for (int i = 0; i < n; ++i) points.push_back({coordinate(random), coordinate(random)});
    return points;
  }
};

TEST_F(RandomSegments, PointsAndSplitsAgreeWithDeCasteljau) {
  for (int i = 0; i < 1000; ++i) {
    const auto q = Points(3);
    const auto c = Points(4);
    const double tol = 1e-9 * std::max(Extent(q), Extent(c));
    const double t = unit(random);
    ExpectNear(QuadBezierPoint(q[0], q[1], q[2], t), DeCasteljau(q, t), tol);
    ExpectNear(CubicBezierPoint(c[0], c[1], c[2], c[3], t), DeCasteljau(c, t), tol);
    ExpectNear(BezierPoint(q[0], q[1], q[1], q[2], false, t), DeCasteljau(q, t), tol);
    ExpectNear(BezierPoint(c[0], c[1], c[2], c[3], true, t), DeCasteljau(c, t), tol);

    std::vector<SPointD> left;
    std::vector<SPointD> right;
    DeCasteljauSplit(q, t, left, right);
    const SQuadBezierSplit qs = QuadBezierSplit(q[0], q[1], q[2], t);
    ExpectNear(qs.left, left[1], tol);
    ExpectNear(qs.split, left[2], tol);
    ExpectNear(qs.right, right[1], tol);
    DeCasteljauSplit(c, t, left, right);
    const SCubicBezierSplit cs = CubicBezierSplit(c[0], c[1], c[2], c[3], t);
    ExpectNear(cs.a, left[1], tol);
    ExpectNear(cs.b, left[2], tol);
    ExpectNear(cs.split, left[3], tol);
    ExpectNear(cs.c, right[1], tol);
    ExpectNear(cs.d, right[2], tol);

    // A quadratic raised to a cubic runs along the same points.
    const SBezierHandles raised = QuadToCubicHandles(q[0], q[1], q[2]);
    ExpectNear(CubicBezierPoint(q[0], raised.first, raised.second, q[2], t), DeCasteljau(q, t), tol);
  }
}

// The trim handles are the handles of the part [s u, u] of the segment cut at u, scaled by
// s: the left part of a de Casteljau split at u, split again at s u.
TEST_F(RandomSegments, TrimHandlesAreTheHandlesOfTheTrimmedPart) {
  for (int i = 0; i < 1000; ++i) {
    const auto q = Points(3);
    const auto c = Points(4);
    const double tol = 1e-9 * std::max(Extent(q), Extent(c));
    const double u = unit(random);
    const double s = unit(random);
    std::vector<SPointD> left;
    std::vector<SPointD> right;
    std::vector<SPointD> part;
    std::vector<SPointD> trimmed;
    DeCasteljauSplit(q, u, left, right);
    DeCasteljauSplit(left, s * u, part, trimmed);
    ExpectNear(QuadBezierTrimHandle(q[0], q[1], q[2], s, u), trimmed[1], tol);
    DeCasteljauSplit(c, u, left, right);
    DeCasteljauSplit(left, s * u, part, trimmed);
    const SBezierHandles handles = CubicBezierTrimHandles(c[0], c[1], c[2], c[3], s, u);
    ExpectNear(handles.first, trimmed[1], tol);
    ExpectNear(handles.second, trimmed[2], tol);
  }
}

TEST_F(RandomSegments, TangentsFollowFiniteDifferences) {
  constexpr double h = 1e-6;
  for (int i = 0; i < 1000; ++i) {
    const auto q = Points(3);
    const auto c = Points(4);
    const double t = 0.01 + 0.98 * unit(random);
    for (const auto& points : {q, c}) {
      const SPointD ahead = DeCasteljau(points, t + h);
      const SPointD behind = DeCasteljau(points, t - h);
      const double dx = ahead.x - behind.x;
      const double dy = ahead.y - behind.y;
      const double length = std::hypot(dx, dy);
      if (length < 1e-6) continue;  // a cusp has no direction to compare
      const SPointD tangent = points.size() == 3 ? QuadBezierTangent(q[0], q[1], q[2], t)
                                                 : CubicBezierTangent(c[0], c[1], c[2], c[3], t);
      EXPECT_NEAR(tangent.x, dx / length, 1e-6);
      EXPECT_NEAR(tangent.y, dy / length, 1e-6);
    }
  }
}

TEST(BezierSegmentTest, TangentsOfDegenerateSegments) {
  const SPointD p0{0, 0};
  const SPointD p2{3, 4};
  for (double t : {0.0, 0.3, 1.0}) {
    ExpectNear(QuadBezierTangent(p0, p0, p2, t), {0.6, 0.8}, 1e-15);
    ExpectNear(QuadBezierTangent(p0, p2, p2, t), {0.6, 0.8}, 1e-15);
    EXPECT_EQ(QuadBezierTangent(p0, p0, p0, t), (SPointD{0, 0}));
  }
  // A cubic whose first handle sits on its start leaves towards the second handle.
  ExpectNear(CubicBezierTangent({0, 0}, {0, 0}, {0, 10}, {10, 10}, 0), {0, 1}, 1e-15);
  // A cubic whose second handle sits on its end arrives from the first handle.
  ExpectNear(CubicBezierTangent({0, 0}, {10, 0}, {10, 10}, {10, 10}, 1), {0, 1}, 1e-15);
  // All points on one spot: no direction.
  EXPECT_EQ(CubicBezierTangent({2, 2}, {2, 2}, {2, 2}, {2, 2}, 0.5), (SPointD{0, 0}));
}

TEST_F(RandomSegments, AxisCrossingsAreRootsInTheHalfOpenRange) {
  for (int i = 0; i < 1000; ++i) {
    const auto c = Points(4);
    const double scale = Extent(c);
    const double x = DeCasteljau(c, unit(random)).x;
    double t[3];
    double y[3];
    const int count = CubicBezierCrossX(c[0], c[1], c[2], c[3], x, t, y);
    ASSERT_GE(count, 1);
    for (int k = 0; k < count; ++k) {
      EXPECT_GE(t[k], 0.0);
      EXPECT_LT(t[k], 1.0);
      const SPointD at = DeCasteljau(c, t[k]);
      EXPECT_LT(std::fabs(at.x - x) / scale, 1e-9);
      EXPECT_NEAR(y[k], at.y, 1e-9 * scale);
    }
    // Every sign change of x(t) - x over a fine grid is a root that was found.
    int changes = 0;
    double previous = c[0].x - x;
    for (int k = 1; k <= 10000; ++k) {
      const double value = DeCasteljau(c, k / 10000.0).x - x;
      if ((previous < 0) != (value < 0)) ++changes;
      previous = value;
    }
    EXPECT_GE(count, changes);
  }
}

TEST(BezierSegmentTest, CrossingsKeepTheStartAndDropTheEnd) {
  double t[3];
  double v[3];
  // Quadratic from x = 0 to x = 10: the start is reported, the end is not.
  ASSERT_EQ(QuadBezierCrossX({0, 0}, {5, 8}, {10, 0}, 0, t, v), 1);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(QuadBezierCrossX({0, 0}, {5, 8}, {10, 0}, 10, t, v), 0);
  // Touching the line y = 4 at its top: the double root is reported twice.
  ASSERT_EQ(QuadBezierCrossY({0, 0}, {5, 8}, {10, 0}, 4, t, v), 2);
  EXPECT_NEAR(t[0], 0.5, 1e-12);
  EXPECT_NEAR(t[1], 0.5, 1e-12);
  EXPECT_NEAR(v[0], 5, 1e-12);
  // Two crossings, the one with -sqrt(D) in the numerator first: -16 t^2 + 16 t - 3 = 0 gives
  // -(16 + 8) / -32 before -(16 - 8) / -32.
  ASSERT_EQ(QuadBezierCrossY({0, 0}, {5, 8}, {10, 0}, 3, t, v), 2);
  EXPECT_NEAR(t[0], 0.75, 1e-12);
  EXPECT_NEAR(t[1], 0.25, 1e-12);
  ASSERT_EQ(CubicBezierCrossY({0, 0}, {3, 9}, {6, 9}, {9, 0}, 0, t, v), 1);
  EXPECT_NEAR(t[0], 0.0, 1e-12);
}

TEST(BezierSegmentTest, ExtremaAreOpenAtBothEnds) {
  double out[2];
  EXPECT_EQ(CubicBezierExtrema(0, 1, 2, 3, out), 0);    // monotone
  ASSERT_EQ(CubicBezierExtrema(0, 10, 10, 0, out), 1);  // symmetric hump: the equation is linear
  EXPECT_NEAR(out[0], 0.5, 1e-12);
  // Zero derivative at t = 0 exactly (b equals a) is not kept.
  EXPECT_EQ(CubicBezierExtrema(0, 0, 5, 10, out), 0);
  // S shape: two interior extrema.
  EXPECT_EQ(CubicBezierExtrema(0, 30, -20, 10, out), 2);
}

TEST(BezierSegmentTest, ParameterOfAPointOnAndOffTheSegment) {
  const SPointD p0{0, 0}, p1{10, 10}, p2{20, 10}, p3{30, 0};
  const SPointD on = DeCasteljau({p0, p1, p2, p3}, 0.3);
  EXPECT_NEAR(CubicBezierParameterOfPoint(p0, p1, p2, p3, on), 0.3, 1e-9);
  EXPECT_EQ(CubicBezierParameterOfPoint(p0, p1, p2, p3, {-5, 3}), 0.0);
  EXPECT_EQ(CubicBezierParameterOfPoint(p0, p1, p2, p3, {40, 3}), 1.0);
  // A closed loop that the line y = -5 misses, with the point as far from either end: the
  // end wins.
  EXPECT_EQ(CubicBezierParameterOfPoint({0, 0}, {10, 10}, {-10, 10}, {0, 0}, {0, -5}), 1.0);
}

}  // namespace
}  // namespace Quivane
