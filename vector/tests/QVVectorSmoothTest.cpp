#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vector/QVVectorSmooth.h"
#include "vector/tests/VectorTestSupport.h"

namespace Quivane {
namespace {

double SegmentDistance(SPointD p, SPointD a, SPointD b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The result's line as fine samples of every span (closing span included).
std::vector<SPointD> FineLine(const QVVectorObject& object) {
  std::vector<SPointD> line;
  SPointD buffer[QVVectorCurve::kMaxSamples];
  for (QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    const int32_t n = node->Sample(0.25, true, buffer);
    line.insert(line.end(), buffer, buffer + n);
  }
  return line;
}

double DistanceToLine(const std::vector<SPointD>& line, SPointD p) {
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i + 1 < line.size(); ++i)
    best = std::min(best, SegmentDistance(p, line[i], line[i + 1]));
  return best;
}

std::vector<SPointD> Points(const QVVectorObject& object) {
  std::vector<SPointD> points;
  for (QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    points.push_back(node->GetPoint());
  }
  return points;
}

TEST(QVVectorSmoothTest, LevelSettings) {
  struct Case {
    int32_t level;
    float ratio;
    float minimum;
    int32_t repeats;
    int32_t step;
  };
  for (const Case& c : {Case{0, 1.2f, 0.05f, 3, 0}, Case{5, 1.7f, 0.1f, 4, 1}, Case{30, 3.0f, 0.3f, 9, 3}}) {
    const QVVectorSmooth::SLevelSettings s = QVVectorSmooth::SettingsForLevel(c.level);
    EXPECT_FLOAT_EQ(s.pressureRatio, c.ratio) << c.level;
    EXPECT_FLOAT_EQ(s.minPressure, c.minimum) << c.level;
    EXPECT_EQ(s.repeats, c.repeats) << c.level;
    EXPECT_EQ(s.step, c.step) << c.level;
  }
  EXPECT_DOUBLE_EQ(QVVectorSmooth::ToleranceForLevel(1), 0.2);
  EXPECT_DOUBLE_EQ(QVVectorSmooth::ToleranceForLevel(5), 2.5);
}

TEST(QVVectorSmoothTest, IsCornerCases) {
  struct Case {
    SPointD a, b, c;
    double distance;
    bool corner;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {20, 0}, 0.1, false},      // straight on
      {{0, 0}, {10, 0}, {0, 1}, 100, true},        // turning back, never a gentle bend
      {{0, 0}, {10, 0}, {10, 10}, 7, true},        // right angle, B 7.07 off the chord...
      {{0, 0}, {10, 0}, {10, 10}, 7.1, false},     // ...counts as a bend below the distance
      {{0, 0}, {0, 0}, {10, 0}, 0, true},          // doubled point
      {{0, 0}, {10, 2}, {20, 0}, 3, false},        // cos 0.92 > 0.5: nearly straight
      {{0, 0}, {10, 6}, {20, 0}, 7, false},        // cos 0.47: bend within the distance
      {{0, 0}, {10, 6}, {20, 0}, 5, true},         // the same bend beyond it
      {{0, 0}, {0.3, 0.2}, {0.6, 0}, 0.01, true},  // short run: cos 0.38 is below 0.8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCorner(c.a, c.b, c.c, c.distance, 1.0), c.corner)
        << c.b.x << "," << c.b.y << " " << c.distance;
  }
}

TEST(QVVectorSmoothTest, TwoNodesComeBackAsSplineInTheSourcePlace) {
  TestVectorOwner owner;
  QVVectorStroke* before = owner.NewStroke(QVVectorObject::kStraight);
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  QVVectorStroke* after = owner.NewStroke(QVVectorObject::kStraight);
  source->SetWidth(7);
  AddPoints(*source, {{0, 0}, {30, 5}});
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 5, 2.5, false);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->flags & 0xFF, QVVectorObject::kStroke | QVVectorObject::kSpline);
  EXPECT_EQ(result->GetWidth(), 7);
  EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 0}, {30, 5}}));
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 3);
  EXPECT_EQ(before->next, result);
  EXPECT_EQ(result->next, after);
}

TEST(QVVectorSmoothTest, StraightRunCollapsesToItsEnds) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  for (int i = 0; i <= 20; ++i) AddPoints(*source, {{i * 5.0, 2.0}});
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 0, 0.2, false);
  EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 2}, {100, 2}}));
}

TEST(QVVectorSmoothTest, MarkedCornerSurvivesAndClearingLetsItGo) {
  for (bool clear : {false, true}) {
    TestVectorOwner owner;
    QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
    for (int i = 0; i <= 10; ++i) AddPoints(*source, {{i * 5.0, 0}});
    source->GetFirstCurve()->next->next->next->next->next->flags |= QVVectorCurve::kCorner;
    QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 0, 0.2, clear);
    if (clear) {
      EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 0}, {50, 0}})) << clear;
    } else {
      EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 0}, {25, 0}, {50, 0}})) << clear;
    }
  }
}

TEST(QVVectorSmoothTest, SharpTurnOfAStrokeBecomesACorner) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  for (int i = 0; i <= 10; ++i) AddPoints(*source, {{i * 4.0, 0}});
  for (int i = 1; i <= 10; ++i) AddPoints(*source, {{40, i * 4.0}});
  QVVectorObject* result = QVVectorSmooth().SmoothStroke(source, 3, 0.9, false, false, 1.0);
  const std::vector<SPointD> points = Points(*result);
  const auto bend = std::find(points.begin(), points.end(), SPointD{40, 0});
  ASSERT_NE(bend, points.end());
  QVVectorCurve* node = result->GetFirstCurve();
  while (node->GetPoint() != SPointD{40, 0}) node = node->next;
  EXPECT_TRUE(node->flags & QVVectorCurve::kCorner);
  EXPECT_EQ(points.front(), (SPointD{0, 0}));
  EXPECT_EQ(points.back(), (SPointD{40, 40}));
}

TEST(QVVectorSmoothTest, CloseCornersMerge) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*source, {{0, 0}, {20, 0}, {20.5, 0.5}, {20, 20}});
  for (QVVectorCurve* node = source->GetFirstCurve(); node != nullptr; node = node->next) {
    node->flags |= QVVectorCurve::kCorner;
  }
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 0, 0.2, false);
  EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 0}, {20, 0}, {20, 20}}));
}

// The pressure interpolated along the result at every source node stays within the level's
// ratio of that node's own pressure.
TEST(QVVectorSmoothTest, PressureProfileStaysWithinTheRatio) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  std::vector<double> xs;
  std::vector<float> pressures;
  for (int i = 0; i <= 40; ++i) {
    xs.push_back(i * 3.0);
    pressures.push_back(i < 20 ? 0.2f + 0.04f * i : 1.0f - 0.02f * (i - 20));
    AddPoints(*source, {{xs.back(), 0}});
    source->GetLastCurve()->pressure = pressures.back();
  }
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 5, 2.5, false);
  std::vector<double> rx;
  std::vector<float> rp;
  for (QVVectorCurve* node = result->GetFirstCurve(); node != nullptr; node = node->next) {
    rx.push_back(node->x);
    rp.push_back(node->pressure);
  }
  ASSERT_LT(rx.size(), xs.size());
  ASSERT_GT(rx.size(), 2u);
  const float ratio = 1.7f;
  const float minimum = 0.1f;
  for (size_t i = 0; i < xs.size(); ++i) {
    const size_t k = std::upper_bound(rx.begin(), rx.end(), xs[i]) - rx.begin();
    const size_t a = std::min(k, rx.size() - 1) - 1;
    const double u = (xs[i] - rx[a]) / (rx[a + 1] - rx[a]);
    const double p = (1 - u) * rp[a] + u * rp[a + 1];
    const double low = pressures[i] < minimum ? 0 : pressures[i] / ratio;
    const double high = std::max(ratio * pressures[i], minimum);
    EXPECT_GE(p, low - 1e-6) << xs[i];
    EXPECT_LE(p, high + 1e-6) << xs[i];
  }
}

TEST(QVVectorSmoothTest, NoisyStrokeKeepsEverySourceNodeWithinTolerance) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  uint32_t seed = 12345;
  std::vector<SPointD> original;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double noise = ((seed >> 16) % 1000) / 1000.0 * 0.6 - 0.3;
    original.push_back(SPointD{i * 0.5, 40 * std::sin(i * 0.004) + noise});
  }
  for (const SPointD& p : original) AddPoints(*source, {p});
  const double tolerance = QVVectorSmooth::ToleranceForLevel(5);
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 5, tolerance, false);
  EXPECT_LT(result->GetCurveCount(), 200);
  const std::vector<SPointD> line = FineLine(*result);
  double worst = 0;
  for (const SPointD& p : original) worst = std::max(worst, DistanceToLine(line, p));
  EXPECT_LE(worst, tolerance);
}

TEST(QVVectorSmoothTest, ClosedObjectSmoothsAcrossItsClosingSpan) {
  TestVectorOwner owner;
  QVVectorFill* source = owner.NewFill(QVVectorObject::kStraight);
  std::vector<SPointD> original;
  for (int i = 0; i < 64; ++i) {
    const double a = i * 2 * M_PI / 64;
    original.push_back(SPointD{100 + 50 * std::cos(a), 100 + 50 * std::sin(a)});
  }
  for (const SPointD& p : original) AddPoints(*source, {p});
  QVVectorObject* result = QVVectorSmooth().SmoothObject(source, 0, 0.5, false);
  EXPECT_TRUE(result->IsClosed());
  EXPECT_LE(result->GetCurveCount(), 32);
  // The last node goes too: its next node is the first one, across the closing span.
  const std::vector<SPointD> points = Points(*result);
  EXPECT_EQ(std::find(points.begin(), points.end(), original.back()), points.end());
  const std::vector<SPointD> line = FineLine(*result);
  for (const SPointD& p : original) EXPECT_LE(DistanceToLine(line, p), 0.5) << p.x << "," << p.y;
}

TEST(QVVectorSmoothTest, TrimEndDropsAShortHookAtHighLevels) {
  struct Case {
    int32_t level;
    SPointD first;
  };
  for (const Case& c : {Case{0, {0.3, 0.3}}, Case{20, {0, 0}}}) {
    TestVectorOwner owner;
    QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
    source->SetWidth(1);
    AddPoints(*source, {{0.3, 0.3}, {0, 0}, {20, 0}, {40, 0}});
    QVVectorObject* result = QVVectorSmooth().SmoothStroke(source, c.level, 0.2, false, false, 1.0);
    EXPECT_EQ(result->GetFirstCurve()->GetPoint(), c.first) << c.level;
    EXPECT_EQ(result->GetLastCurve()->GetPoint(), (SPointD{40, 0})) << c.level;
  }
}

TEST(QVVectorSmoothTest, ResplineKeepsEveryNode) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight | QVVectorObject::kCornerMode);
  AddPoints(*source, {{0, 0}, {10, 0}, {20, 0}, {20, 10}});
  source->GetFirstCurve()->next->pressure = 0.25f;
  source->GetLastCurve()->previous->flags |= QVVectorCurve::kCorner;
  QVVectorObject* result = QVVectorSmooth().Respline(source);
  EXPECT_EQ(result->flags & 0xFFFF,
            QVVectorObject::kStroke | QVVectorObject::kSpline | QVVectorObject::kCornerMode);
  EXPECT_EQ(Points(*result), (std::vector<SPointD>{{0, 0}, {10, 0}, {20, 0}, {20, 10}}));
  EXPECT_EQ(result->GetFirstCurve()->next->pressure, 0.25f);
  EXPECT_TRUE(result->GetLastCurve()->previous->flags & QVVectorCurve::kCorner);
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 1);
}

TEST(QVVectorSmoothTest, EmptyObjectIsPassedOver) {
  TestVectorOwner owner;
  QVVectorStroke* source = owner.NewStroke(QVVectorObject::kStraight);
  EXPECT_EQ(QVVectorSmooth().SmoothObject(source, 5, 2.5, false), source);
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 1);
}

// Mode 1 samples the span as it runs once the next node is gone: the same points as the
// path without that node gives.
TEST(QVVectorSmoothTest, CoarseModeOneSkipsTheNextNode) {
  TestVectorOwner owner;
  QVVectorStroke* full = owner.NewStroke(QVVectorObject::kSpline);
  QVVectorStroke* without = owner.NewStroke(QVVectorObject::kSpline);
  AddPoints(*full, {{0, 0}, {20, 5}, {35, 30}, {50, 20}, {70, 40}});
  AddPoints(*without, {{0, 0}, {20, 5}, {50, 20}, {70, 40}});
  SPointD a[QVVectorCurve::kMaxSamples];
  SPointD b[QVVectorCurve::kMaxSamples];
  const int32_t n = full->GetFirstCurve()->next->SampleCoarse(1, a);
  ASSERT_EQ(n, without->GetFirstCurve()->next->SampleCoarse(0, b));
  ASSERT_GT(n, 2);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(a[i], b[i]) << i;
  EXPECT_EQ(a[0], (SPointD{20, 5}));
}

TEST(QVVectorSmoothTest, EditingAPolylineReplacesItWithASpline) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {10, 10}});
  stroke->GetFirstCurve()->next->flags |= QVVectorCurve::kCorner | QVVectorCurve::kSelected;
  QVVectorObject* object = stroke;
  SRect accumulated;
  QVVectorObject::ApplyCornerState(object, false, accumulated);
  EXPECT_EQ(object->flags & (QVVectorObject::kStraight | QVVectorObject::kSpline), QVVectorObject::kSpline);
  EXPECT_FALSE(object->GetFirstCurve()->next->flags & QVVectorCurve::kCorner);
  EXPECT_FALSE(object->GetBounds().IsEmpty());
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 1);

  QVVectorStroke* polyline = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*polyline, {{0, 0}, {40, 0}, {40, 30}});
  QVVectorObject* subdivided = polyline;
  QVVectorObject::Subdivide(subdivided, 7.0);
  EXPECT_TRUE(subdivided->flags & QVVectorObject::kSpline);
  EXPECT_GT(subdivided->GetCurveCount(), 3);
  for (QVVectorCurve* node = subdivided->GetFirstCurve(); node->next != nullptr; node = node->next) {
    EXPECT_LE(node->GetSegmentLength(), 7.0);
  }
}

}  // namespace
}  // namespace Quivane
