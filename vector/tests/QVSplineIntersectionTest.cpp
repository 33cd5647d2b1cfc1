#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "CurveReference.h"
#include "DenseCrossings.h"
#include "vector/QVSplinePieceList.h"
#include "vector/QVSplineSegment.h"

namespace Quivane {
namespace {

constexpr double kSameHit = 0.3;
// Shallower crossings are left out: chords up to 0.1 off their curves meet up to 0.2 / sin
// apart from the true crossing.
constexpr double kLeastSine = 0.9;

std::vector<SCurveCrossing> Distinct(const std::vector<SCurveCrossing>& crossings) {
  std::vector<SCurveCrossing> distinct;
  for (const SCurveCrossing& c : crossings) {
    bool seen = false;
    for (const SCurveCrossing& d : distinct) seen = seen || Distance(d.point, c.point) < kSameHit;
    if (!seen) distinct.push_back(c);
  }
  return distinct;
}

bool Clean(const std::vector<SDenseCrossing>& crossings) {
  for (size_t i = 0; i < crossings.size(); ++i) {
    const SDenseCrossing& c = crossings[i];
    if (c.sine < kLeastSine || c.t1 < 0.02 || c.t1 > 0.98 || c.t2 < 0.02 || c.t2 > 0.98) return false;
    for (size_t j = 0; j < i; ++j) {
      if (Distance(crossings[j].point, c.point) < 2) return false;
    }
  }
  return true;
}

enum class Other { Spline, Cubic, Line };

struct SplineCase {
  Other other;
  const char* name;
};

class SplineIntersectionRandom : public testing::TestWithParam<SplineCase> {};

// A window as a spline line builds it: six points of a random walk, the neighbours clamped
// to their anchors.
SSplineWindow WalkWindow(std::mt19937_64& random) {
  std::uniform_real_distribution<double> start(40, 60);
  std::uniform_real_distribution<double> step(-40, 40);
  SPointD points[6];
  points[2] = {start(random), start(random)};
  for (int i = 3; i < 6; ++i) points[i] = {points[i - 1].x + step(random), points[i - 1].y + step(random)};
  for (int i = 1; i >= 0; --i) points[i] = {points[i + 1].x + step(random), points[i + 1].y + step(random)};
  SSplineWindow w;
  w.p[2] = points[2];
  w.p[3] = points[3];
  w.p[1] = points[1];
  QVSplineSegment::ClampNeighbour(w.p[2], w.p[3], w.p[1]);
  w.p[0] = points[0];
  QVSplineSegment::ClampNeighbour(w.p[1], w.p[2], w.p[0]);
  w.p[4] = points[4];
  QVSplineSegment::ClampNeighbour(w.p[3], w.p[2], w.p[4]);
  w.p[5] = points[5];
  QVSplineSegment::ClampNeighbour(w.p[4], w.p[3], w.p[5]);
  return w;
}

TEST_P(SplineIntersectionRandom, CrossingsMatchADenseSamplingReference) {
  const Other other = GetParam().other;
  std::mt19937_64 random(14121 + static_cast<int>(other));
  std::uniform_real_distribution<double> coordinate(0, 100);
  const auto point = [&] { return SPointD{coordinate(random), coordinate(random)}; };
  int pairs = 0;
  int total = 0;
  while (pairs < 1000) {
    const SSplineWindow a = WalkWindow(random);
    SSplineWindow b = WalkWindow(random);
    if (other != Other::Spline) {
      for (SPointD& p : b.p) p = point();
    }
    const std::vector<SPointD> cubic{b.p[0], b.p[1], b.p[2], b.p[3]};
    const auto onA = [&](double t) { return QVSplineSegment::PointAt(a, t); };
    CurveFunction onB;
    switch (other) {
      case Other::Spline:
        onB = [&](double t) { return QVSplineSegment::PointAt(b, t); };
        break;
      case Other::Cubic:
        onB = [&](double t) { return DeCasteljau(cubic, t); };
        break;
      case Other::Line:
        onB = [&](double t) {
          return SPointD{b.p[0].x + (b.p[1].x - b.p[0].x) * t, b.p[0].y + (b.p[1].y - b.p[0].y) * t};
        };
        break;
    }
    const auto reference = DenseCrossings(onA, onB, 400);
    if (!Clean(reference) || NearMiss(onA, onB, 200, reference, 0.5, 3)) continue;
    ++pairs;
    std::vector<SCurveCrossing> crossings;
    bool found = false;
    switch (other) {
      case Other::Spline:
        found = QVSplineSegment::IntersectSpline(a, b, crossings);
        break;
      case Other::Cubic:
        found = QVSplineSegment::IntersectBezier(a, cubic[0], cubic[1], cubic[2], cubic[3], crossings);
        break;
      case Other::Line:
        found = QVSplineSegment::IntersectLine(a, b.p[0], b.p[1], crossings);
        break;
    }
    EXPECT_EQ(found, !crossings.empty());
    ASSERT_EQ(Distinct(crossings).size(), reference.size()) << "pair " << pairs;
    total += static_cast<int>(reference.size());
    for (const SCurveCrossing& c : crossings) {
      double nearest = std::numeric_limits<double>::max();
      for (const SDenseCrossing& r : reference) nearest = std::min(nearest, Distance(r.point, c.point));
      EXPECT_LT(nearest, 0.15);
      EXPECT_LT(Distance(onA(c.t1), c.point), 0.2);
      if (other == Other::Line) {
        const SPointD on = onB(c.t2);
        EXPECT_NEAR(on.x, c.point.x, 1e-9);
        EXPECT_NEAR(on.y, c.point.y, 1e-9);
      } else {
        EXPECT_LT(Distance(onB(c.t2), c.point), 0.2);
      }
    }
  }
  // Most pairs of short segments miss each other, which checks that nothing is invented.
  EXPECT_GT(total, 50);
}

INSTANTIATE_TEST_SUITE_P(Others, SplineIntersectionRandom,
                         testing::Values(SplineCase{Other::Spline, "Spline"},
                                         SplineCase{Other::Cubic, "Cubic"}, SplineCase{Other::Line, "Line"}),
                         [](const auto& info) { return std::string(info.param.name); });

SSplineWindow StraightWindow() {
  SSplineWindow w;
  for (int i = 0; i < 6; ++i) w.p[i] = {i * 10.0, 5.0};
  return w;
}

TEST(QVSplineIntersectionTest, AStraightWindowIsFlatAtOnce) {
  const SSplineWindow w = StraightWindow();
  const QVSplinePieceList list(w);
  ASSERT_EQ(list.Nodes().size(), 3u);  // cut only at the join of its two quadratics
  EXPECT_EQ(list.Nodes()[0].flat, 1);
  EXPECT_EQ(list.Nodes()[1].flat, 1);
  std::vector<SCurveCrossing> crossings;
  ASSERT_TRUE(QVSplineSegment::IntersectLine(w, {23, 0}, {23, 10}, crossings));
  ASSERT_EQ(crossings.size(), 1u);
  EXPECT_EQ(crossings[0].point, (SPointD{23, 5}));
  EXPECT_DOUBLE_EQ(crossings[0].t2, 0.5);
  // The spline parameter comes from solving x = 23 on the segment, not from the chord.
  double others[4];
  double t[4];
  ASSERT_EQ(QVSplineSegment::SolveX(w, 23, others, t), 1);
  EXPECT_EQ(crossings[0].t1, t[0]);
  EXPECT_NE(crossings[0].t1, 0.3);
}

TEST(QVSplineIntersectionTest, DegenerateAndMissingLinesGiveNothing) {
  SSplineWindow w;
  const SPointD points[6] = {{0, 0}, {10, 0}, {20, 0}, {30, 20}, {40, 0}, {50, 0}};
  std::copy(points, points + 6, w.p);
  std::vector<SCurveCrossing> crossings;
  EXPECT_FALSE(QVSplineSegment::IntersectLine(w, {25, 5}, {25, 5}, crossings));
  // Inside the segment's box, under the curve, without reaching it.
  const SRectD box = QVSplineSegment::BoundingBox(w);
  ASSERT_LT(box.leftTop.x, 21);
  EXPECT_FALSE(QVSplineSegment::IntersectLine(w, {28, 1}, {29, 1}, crossings));
  EXPECT_TRUE(crossings.empty());
}

TEST(QVSplineIntersectionTest, CrossingsAreAppendedNotMerged) {
  const SSplineWindow w = StraightWindow();
  std::vector<SCurveCrossing> crossings(1);
  // x = 25 passes through the node between the two pieces: each piece reports it.
  ASSERT_TRUE(QVSplineSegment::IntersectLine(w, {25, 0}, {25, 10}, crossings));
  ASSERT_EQ(crossings.size(), 3u);
  EXPECT_EQ(crossings[1].point, crossings[2].point);
}

// A window point that is not finite, or one so far away that no piece flattens within the
// depth limit, never becomes flat; the search must end anyway.
TEST(QVSplineIntersectionTest, NonFinitePointsEndTheSearch) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const SPointD bad : {SPointD{inf, 0}, SPointD{nan, 5}, SPointD{-inf, inf}, SPointD{1e300, -1e300}}) {
    SSplineWindow w = StraightWindow();
    w.p[1] = bad;
    std::vector<SCurveCrossing> crossings;
    QVSplineSegment::IntersectLine(w, {25, 0}, {25, 10}, crossings);
    QVSplineSegment::IntersectSpline(w, StraightWindow(), crossings);
    QVSplineSegment::IntersectBezier(w, {0, 0}, {10, 20}, {30, -10}, {50, 10}, crossings);
    for (const SCurveCrossing& c : crossings)
      EXPECT_TRUE(std::isfinite(c.point.x) && std::isfinite(c.point.y));
  }
}

// A spline drawn through only two points repeats each end as its neighbours: the segment is
// the straight chord. Crossings with cubics across it are checked against a reference built
// here: the chord against a dense polyline of the cubic, and the spline parameter of that
// point by dense sampling of the segment.
TEST(QVSplineIntersectionTest, TwoPointWindowCrossesACubicInsideTheSegment) {
  struct Case {
    SPointD a;
    SPointD b;
    SPointD cubic[4];
  };
  const Case cases[] = {
      {{0, 0}, {100, 0}, {{40, -30}, {45, -10}, {55, 10}, {60, 30}}},
      {{10, 10}, {10, 90}, {{-20, 40}, {0, 45}, {20, 55}, {40, 60}}},
      {{0, 0}, {80, 60}, {{20, 50}, {30, 40}, {50, 20}, {60, 10}}},
      {{100, 20}, {0, 20}, {{30, 0}, {35, 15}, {25, 25}, {30, 40}}},
      {{5, 5}, {25, 5}, {{12, -10}, {14, 0}, {16, 10}, {18, 20}}},
  };
  for (const Case& c : cases) {
    SSplineWindow w;
    for (int i = 0; i < 3; ++i) w.p[i] = c.a;
    for (int i = 3; i < 6; ++i) w.p[i] = c.b;
    const std::vector<SPointD> cubic(c.cubic, c.cubic + 4);
    const auto chord = [&](double t) {
      return SPointD{c.a.x + (c.b.x - c.a.x) * t, c.a.y + (c.b.y - c.a.y) * t};
    };
    const auto reference = DenseCrossings(
        chord, [&](double t) { return DeCasteljau(cubic, t); }, 2000);
    ASSERT_EQ(reference.size(), 1u);
    const SPointD expected = reference[0].point;
    double expectedT = 0;
    double nearest = std::numeric_limits<double>::max();
    for (int i = 0; i <= 100000; ++i) {
      const double t = i / 100000.0;
      const double d = Distance(QVSplineSegment::PointAt(w, t), expected);
      if (d < nearest) {
        nearest = d;
        expectedT = t;
      }
    }
    std::vector<SCurveCrossing> crossings;
    ASSERT_TRUE(
        QVSplineSegment::IntersectBezier(w, c.cubic[0], c.cubic[1], c.cubic[2], c.cubic[3], crossings));
    ASSERT_EQ(Distinct(crossings).size(), 1u);
    for (const SCurveCrossing& crossing : crossings) {
      EXPECT_LT(Distance(crossing.point, expected), 0.05);
      EXPECT_NEAR(crossing.t1, expectedT, 1e-3) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
      EXPECT_NEAR(crossing.t2, reference[0].t2, 1e-2);
    }
    // A straight line through the same point takes its spline parameter the same way.
    const SPointD across{c.cubic[3].x - c.cubic[0].x, c.cubic[3].y - c.cubic[0].y};
    std::vector<SCurveCrossing> lineCrossings;
    ASSERT_TRUE(QVSplineSegment::IntersectLine(w, SPointD{expected.x - across.x, expected.y - across.y},
                                               SPointD{expected.x + across.x, expected.y + across.y},
                                               lineCrossings));
    for (const SCurveCrossing& crossing : lineCrossings) EXPECT_NEAR(crossing.t1, expectedT, 1e-3);
  }
}

}  // namespace
}  // namespace Quivane
