#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "CurveReference.h"
#include "vector/QVSplineSegment.h"

namespace Quivane {
namespace {

SSplineWindow Line(double step) {
  SSplineWindow w;
  for (int i = 0; i < 6; ++i) w.p[i] = {(i - 2) * step, (i - 2) * step * 0.5};
  return w;
}

SSplineWindow OfY(const double (&y)[6]) {
  SSplineWindow w;
  for (int i = 0; i < 6; ++i) w.p[i] = {i * 10.0, y[i]};
  return w;
}

struct SplineRandom : testing::Test {
  std::mt19937_64 random{14120};
  std::uniform_real_distribution<double> coordinate{0, 100};
  std::uniform_real_distribution<double> unit{0, 1};
  SSplineWindow Window() {
    SSplineWindow w;
    for (SPointD& p : w.p) p = {coordinate(random), coordinate(random)};
    return w;
  }
};

TEST(QVSplineSegmentTest, AStraightWindowIsNotReproducedLinearly) {
  const SSplineWindow w = Line(8);
  const SPointD p2 = w.p[2];
  const SPointD p3 = w.p[3];
  const SPointD quarter = QVSplineSegment::PointAt(w, 0.25);
  EXPECT_NEAR((quarter.x - p2.x) / (p3.x - p2.x), 24.625 / 99, 1e-15);
  EXPECT_EQ(QVSplineSegment::PointAt(w, 0), p2);
  EXPECT_EQ(QVSplineSegment::PointAt(w, 1), p3);
  const SPointD half = QVSplineSegment::PointAt(w, 0.5);
  EXPECT_NEAR(half.x, (p2.x + p3.x) / 2, 1e-12);
  EXPECT_NEAR(half.y, (p2.y + p3.y) / 2, 1e-12);
  double x[6];
  for (int i = 0; i < 6; ++i) x[i] = w.p[i].x;
  double out[2];
  EXPECT_EQ(QVSplineSegment::ExtremeParameters(x, out), 0);
  EXPECT_TRUE(QVSplineSegment::BoundingBox(w).IsEqual(SRectD::FromPoints(p2, p3)));
}

TEST(QVSplineSegmentTest, ExtremeParameters) {
  const struct {
    double values[6];
    std::vector<double> expected;
  } cases[] = {
      {{0, 0, 5, 5, 0, 0}, {0.5}},  // found by the first piece; the second's equal value is dropped
      {{0, 0, 0, 0, 10, 0}, {31.0 / 48}},
      {{0, 10, 0, 0, 0, 0}, {17.0 / 48}},
      {{0, 1, 2, 3, 4, 5}, {}},
  };
  for (const auto& c : cases) {
    double out[2];
    const int count = QVSplineSegment::ExtremeParameters(c.values, out);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12);
    // The derivative really vanishes there: central differences of the point.
    for (int i = 0; i < count; ++i) {
      const SSplineWindow w = OfY(c.values);
      const double h = 1e-6;
      const double slope =
          (QVSplineSegment::PointAt(w, out[i] + h).y - QVSplineSegment::PointAt(w, out[i] - h).y) / (2 * h);
      EXPECT_NEAR(slope, 0, 1e-6);
    }
  }
  // The bounding box reaches down into the dip that the late neighbour pulls.
  const SRectD box = QVSplineSegment::BoundingBox(OfY({0, 0, 0, 0, 10, 0}));
  const double dip = QVSplineSegment::PointAt(OfY({0, 0, 0, 0, 10, 0}), 31.0 / 48).y;
  ASSERT_LT(dip, -1);
  EXPECT_EQ(box.leftTop.y, dip);
}

TEST(QVSplineSegmentTest, ClampNeighbour) {
  const struct {
    SPointD a, b, c;
    double distance;  // of c from a afterwards
  } cases[] = {
      {{0, 0}, {0, 0}, {50, 0}, 10},  // a and b together: at most 10
      {{0, 0}, {8, 0}, {0, 30}, 20},  // 2.5 times |a - b|
      {{0, 0}, {8, 0}, {0, 15}, 15},  // within 20: stays
      {{0, 0}, {0, 0}, {6, 8}, 10},   // within 10: stays
  };
  for (const auto& c : cases) {
    SPointD moved = c.c;
    QVSplineSegment::ClampNeighbour(c.a, c.b, moved);
    EXPECT_NEAR(Distance(moved, c.a), c.distance, 1e-12);
    // Moved along the ray from a through c.
    EXPECT_NEAR((moved.x - c.a.x) * (c.c.y - c.a.y) - (moved.y - c.a.y) * (c.c.x - c.a.x), 0, 1e-9);
  }
}

TEST(QVSplineSegmentTest, ACollapsedWindowStaysOnItsPoint) {
  SSplineWindow w;
  for (SPointD& p : w.p) p = {3, 4};
  // The weights sum to 99 at every t, up to rounding.
  EXPECT_NEAR(QVSplineSegment::PointAt(w, 0.3).x, 3, 1e-14);
  EXPECT_NEAR(QVSplineSegment::PointAt(w, 0.7).y, 4, 1e-14);
  EXPECT_EQ(QVSplineSegment::UnitTangentAt(w, 0.3), (SPointD{0, 0}));
  EXPECT_EQ(QVSplineSegment::Length(w, true), 0.0);
  EXPECT_EQ(QVSplineSegment::LengthTo(w, 0.5, false), 0.0);
  EXPECT_EQ(QVSplineSegment::SampleCount(w, 4), 4);
  SPointD out;
  EXPECT_EQ(QVSplineSegment::ParameterAtLength(w, 1, 0, out), 1.0);
  EXPECT_EQ(out, (SPointD{3, 4}));
  // Distance 0 is reached on a chord of no length: the parameter where it starts.
  EXPECT_EQ(QVSplineSegment::ParameterAtLength(w, 0, 0, out), 0.0);
}

TEST_F(SplineRandom, ThePiecesMirrorAndJoinSmoothly) {
  for (int i = 0; i < 1000; ++i) {
    const SSplineWindow w = Window();
    SSplineWindow reversed;
    for (int k = 0; k < 6; ++k) reversed.p[k] = w.p[5 - k];
    const double t = unit(random);
    const SPointD a = QVSplineSegment::PointAt(w, t);
    const SPointD b = QVSplineSegment::PointAt(reversed, 1 - t);
    EXPECT_NEAR(a.x, b.x, 1e-9 * 100);
    EXPECT_NEAR(a.y, b.y, 1e-9 * 100);
    // Tangents against central differences, away from the join.
    if (std::fabs(t - 0.5) > 1e-3) {
      const double h = 1e-7;
      const SPointD ahead = QVSplineSegment::PointAt(w, t + h);
      const SPointD behind = QVSplineSegment::PointAt(w, t - h);
      const double length = Distance(ahead, behind);
      if (length > 1e-6) {
        const SPointD tangent = QVSplineSegment::UnitTangentAt(w, t);
        EXPECT_NEAR(tangent.x, (ahead.x - behind.x) / length, 1e-5);
        EXPECT_NEAR(tangent.y, (ahead.y - behind.y) / length, 1e-5);
      }
    }
    // The two pieces meet with one point and one direction.
    const SPointD left = QVSplineSegment::PointAt(w, 0.5 - 1e-9);
    const SPointD right = QVSplineSegment::PointAt(w, 0.5);
    EXPECT_NEAR(left.x, right.x, 1e-6);
    const SPointD t1 = QVSplineSegment::UnitTangentAt(w, 0.5 - 1e-12);
    const SPointD t2 = QVSplineSegment::UnitTangentAt(w, 0.5);
    if (Distance(t2, {0, 0}) > 0.5) EXPECT_NEAR(t1.x * t2.y - t1.y * t2.x, 0, 1e-6);
  }
}

TEST_F(SplineRandom, SolvedCoordinatesAreOnTheSegment) {
  for (int i = 0; i < 1000; ++i) {
    const SSplineWindow w = Window();
    const SPointD on = QVSplineSegment::PointAt(w, unit(random));
    double others[4];
    double t[4];
    const int count = QVSplineSegment::SolveX(w, on.x, others, t);
    ASSERT_GE(count, 1);
    for (int k = 0; k < count; ++k) {
      EXPECT_GE(t[k], 0.0);
      EXPECT_LT(t[k], 1.0);
      const SPointD at = QVSplineSegment::PointAt(w, t[k]);
      EXPECT_LT(std::fabs(at.x - on.x), 1e-9 * 100);
      EXPECT_EQ(others[k], at.y);
    }
    const int countY = QVSplineSegment::SolveY(w, on.y, others, t);
    ASSERT_GE(countY, 1);
    for (int k = 0; k < countY; ++k) EXPECT_LT(std::fabs(QVSplineSegment::PointAt(w, t[k]).y - on.y), 1e-7);
  }
}

TEST(QVSplineSegmentTest, SolveReportsTheStartButNotTheEnd) {
  const SSplineWindow w = Line(8);
  double others[4];
  double t[4];
  ASSERT_EQ(QVSplineSegment::SolveX(w, w.p[2].x, others, t), 1);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(QVSplineSegment::SolveX(w, w.p[3].x, others, t), 0);
}

double ChordSum(const SSplineWindow& w, int n, double tEnd = 1) {
  double sum = 0;
  SPointD previous = w.p[2];
  for (int k = 1; k <= n; ++k) {
    const double t = std::min(k / double(n), tEnd);
    const SPointD next = QVSplineSegment::PointAt(w, t);
    sum += Distance(previous, next);
    previous = next;
    if (t >= tEnd) break;
  }
  return sum;
}

TEST_F(SplineRandom, LengthsFollowTheChordRules) {
  for (int i = 0; i < 300; ++i) {
    const SSplineWindow w = Window();
    const double rough = ChordSum(w, 4);
    EXPECT_NEAR(QVSplineSegment::RoughLength(w), rough, 1e-9 * rough);
    for (bool precise : {false, true}) {
      const double k = std::trunc(rough / (precise ? 0.5 : 4));
      const int n = precise ? int(k) : std::min(int(k), 255);
      const double expected = k <= 4 ? rough : ChordSum(w, n);
      EXPECT_NEAR(QVSplineSegment::Length(w, precise), expected, 1e-9 * expected);
      const double tEnd = unit(random);
      const double to = ChordSum(w, k <= 4 ? 4 : n, tEnd);
      EXPECT_NEAR(QVSplineSegment::LengthTo(w, tEnd, precise), to, 1e-9 * std::max(1.0, to));
    }
    EXPECT_EQ(QVSplineSegment::PolylineLengthTo(w, 0, 0.5), 0.0);
    // The whole length is reached in 10^5 steps within a hair of the precise chord sum.
    const double fine = ChordSum(w, 100000);
    EXPECT_LE(QVSplineSegment::Length(w, true), fine + 1e-9);
  }
}

TEST_F(SplineRandom, ParameterAtLengthAndSampling) {
  SPointD samples[QVSplineSegment::kMaxSamples];
  for (int i = 0; i < 300; ++i) {
    const SSplineWindow w = Window();
    const double length = QVSplineSegment::Length(w, false);
    const double target = unit(random) * length;
    const int n = std::clamp(int(std::trunc(length * 0.25)), 4, 255);
    double sum = 0;
    double expected = 1;
    for (int k = 1; k <= n; ++k) {
      const double chord = Distance(QVSplineSegment::PointAt(w, (k - 1) / double(n)),
                                    QVSplineSegment::PointAt(w, k / double(n)));
      sum += chord;
      if (sum >= target) {
        expected = (k - (sum - target) / chord) / n;
        break;
      }
    }
    SPointD out;
    EXPECT_NEAR(QVSplineSegment::ParameterAtLength(w, target, length, out), expected, 1e-9);

    const double t0 = unit(random);
    const double t1 = unit(random);
    const int count = QVSplineSegment::SamplePoints(w, 2, t0, t1, samples);
    const int m = std::clamp(int(std::trunc(ChordSum(w, 4) * std::fabs(t1 - t0) / 2)), 4, 255);
    ASSERT_EQ(count, m + 1);
    for (int k = 0; k <= m; ++k) {
      const SPointD expectedPoint = QVSplineSegment::PointAt(w, t0 + k * (t1 - t0) / m);
      EXPECT_NEAR(samples[k].x, expectedPoint.x, 1e-9);
    }
    EXPECT_EQ(samples[m], QVSplineSegment::PointAt(w, t1));
  }
  EXPECT_EQ(QVSplineSegment::SamplePoints(Line(8), 4, 0.3, 0.3, samples), 5);
}

TEST_F(SplineRandom, NearestPointsAreNearTheBruteForceOnes) {
  for (int i = 0; i < 200; ++i) {
    const SSplineWindow w = Window();
    const SPointD q{coordinate(random), coordinate(random)};
    SPointD out;
    const double t = QVSplineSegment::NearestPoint(w, q, out);
    ASSERT_GE(t, 0.0);
    ASSERT_LE(t, 1.0);
    if (t == 0.0 || t == 1.0) continue;
    double brute = 1e300;
    for (int k = 0; k <= 100000; ++k)
      brute = std::min(brute, Distance(q, QVSplineSegment::PointAt(w, k / 1e5)));
    SPointD samples[QVSplineSegment::kMaxSamples];
    const int count = QVSplineSegment::SamplePoints(w, 4, 0, 1, samples);
    double chordError = 0;
    for (int k = 0; k + 1 < count; ++k) {
      const SPointD middle = QVSplineSegment::PointAt(w, (k + 0.5) / (count - 1));
      chordError = std::max(chordError, Distance(middle, {(samples[k].x + samples[k + 1].x) / 2,
                                                          (samples[k].y + samples[k + 1].y) / 2}));
    }
    EXPECT_LE(std::fabs(Distance(q, out) - brute), chordError + 1e-9) << i;
  }
}

}  // namespace
}  // namespace Quivane
