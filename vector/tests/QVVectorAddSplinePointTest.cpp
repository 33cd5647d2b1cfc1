#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "VectorTestSupport.h"
#include "appcore/geometry/PolygonGeometry.h"
#include "vector/SSplinePointEntry.h"

namespace Quivane {
namespace {

QVVectorStroke* Spline(TestVectorOwner& owner, std::initializer_list<SPointD> points, bool closed = false) {
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kSpline | (closed ? QVVectorObject::kClosed : 0));
  AddPoints(*stroke, points);
  return stroke;
}

// The object's line as a polyline: every segment in chords of about `step`.
std::vector<SPointD> Sampled(const QVVectorObject& object, double step) {
  std::vector<SPointD> points;
  SPointD buffer[QVVectorCurve::kMaxSamples];
  for (const QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    const int32_t n = node->Sample(step, false, buffer);
    points.insert(points.end(), buffer, buffer + n);
  }
  return points;
}

// The farthest any point of `line` lies from the polyline `former` (checked by brute force
// over every segment).
double Deviation(const std::vector<SPointD>& line, const std::vector<SPointD>& former) {
  double worst = 0;
  for (const SPointD& p : line) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < former.size(); ++i) {
      const SPointD a = former[i];
      const SPointD b = former[i + 1];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length = dx * dx + dy * dy;
      const double u = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(p.x - a.x - u * dx, p.y - a.y - u * dy));
    }
    worst = std::max(worst, best);
  }
  return worst;
}

TEST(QVVectorAddSplinePointTest, APointOnANodeInsertsNothingAndMarksItWhenAsked) {
  TestVectorOwner owner;
  QVVectorStroke* spline = Spline(owner, {{0, 0}, {50, 30}, {100, 0}});
  QVVectorCurve* middle = spline->GetFirstCurve()->next;
  std::vector<SSplinePointEntry> entries = {{middle, 0, 50, 30}};
  spline->AddSplinePoints(entries, 0.5, false);
  EXPECT_EQ(spline->GetCurveCount(), 3);
  EXPECT_EQ(middle->flags & QVVectorCurve::kCorner, 0u);
  // Marked, the node becomes a corner; the line bends there, and nodes that bring its
  // neighbourhood back to the former line may follow, but none lands on the point again.
  spline->AddSplinePoints(entries, 0.5, true);
  EXPECT_NE(middle->flags & QVVectorCurve::kCorner, 0u);
  int32_t atPoint = 0;
  for (const QVVectorCurve* node = spline->GetFirstCurve(); node != nullptr; node = node->next) {
    if (node->x == 50 && node->y == 30) ++atPoint;
  }
  EXPECT_EQ(atPoint, 1);
  EXPECT_EQ(entries[0].curve, middle);
  EXPECT_EQ(entries[0].t, 0);
  // Other objects are left alone, and no copy stays behind in the owner's list.
  QVVectorStroke* straight = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*straight, {{0, 0}, {100, 0}});
  std::vector<SSplinePointEntry> onStraight = {{straight->GetFirstCurve(), 0.5, 50, 0}};
  straight->AddSplinePoints(onStraight, 0.5, true);
  straight->InsertSplinePoints(onStraight, true);
  EXPECT_EQ(straight->GetCurveCount(), 2);
  EXPECT_EQ(onStraight[0].t, 0.5);
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 2);
}

TEST(QVVectorAddSplinePointTest, AMidSpanPointKeepsTheFormerShapeWithinTheTolerance) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    TestVectorOwner owner;
    const std::initializer_list<SPointD> points = {{0, 0}, {60, 80}, {120, 0}, {180, 80}, {240, 0}};
    QVVectorStroke* compensated = Spline(owner, points, closed);
    QVVectorStroke* plain = Spline(owner, points, closed);
    const std::vector<SPointD> former = Sampled(*compensated, 4);
    // A point on the line, a third along the second span.
    const SPointD off = compensated->GetFirstCurve()->next->PointAt(1.0 / 3);
    std::vector<SSplinePointEntry> entries = {{compensated->GetFirstCurve()->next, 1.0 / 3, off.x, off.y}};
    std::vector<SSplinePointEntry> plainEntries = {{plain->GetFirstCurve()->next, 1.0 / 3, off.x, off.y}};
    const double tolerance = 0.5;
    compensated->AddSplinePoints(entries, tolerance, true);
    plain->InsertSplinePoints(plainEntries, false);
    EXPECT_EQ(plain->GetCurveCount(), 6);
    EXPECT_GT(compensated->GetCurveCount(), 6);
    // The requested node sits at the point, fixed.
    ASSERT_EQ(entries[0].t, 0);
    EXPECT_NEAR(entries[0].curve->x, off.x, 1e-6);
    EXPECT_NE(entries[0].curve->flags & QVVectorCurve::kCorner, 0u);
    // Measured in chords of 4 units: away from the bend the new node itself makes, the line
    // keeps to the former one within the tolerance, where the bare node bends it far off.
    std::vector<SPointD> far;
    std::vector<SPointD> plainFar;
    for (const SPointD& p : Sampled(*plain, 4)) {
      if (std::hypot(p.x - off.x, p.y - off.y) > 0) plainFar.push_back(p);
    }
    EXPECT_GT(Deviation(plainFar, former), 2 * tolerance);
    for (const SPointD& p : Sampled(*compensated, 4)) {
      if (std::hypot(p.x - off.x, p.y - off.y) > 0) far.push_back(p);
    }
    EXPECT_LE(Deviation(far, former), tolerance);
    EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 2);
    // Closed, the compensation reaches round to the span that closes the line.
    const QVVectorCurve* lastOriginal = compensated->GetFirstCurve();
    while (lastOriginal->x != 240) lastOriginal = lastOriginal->next;
    EXPECT_EQ(lastOriginal->next != nullptr, closed);
  }
}

}  // namespace
}  // namespace Quivane
