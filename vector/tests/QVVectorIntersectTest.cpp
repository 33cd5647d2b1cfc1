#include <gtest/gtest.h>

#include <cmath>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

TEST(QVVectorIntersectTest, StraightSegmentsCrossWithBothParameters) {
  TestVectorOwner owner;
  QVVectorStroke* a = owner.NewStroke(QVVectorObject::kStraight);
  QVVectorStroke* b = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*a, {{0, 0}, {10, 10}});
  AddPoints(*b, {{0, 10}, {10, 0}});
  std::vector<SCurveHit> hits;
  ASSERT_EQ(a->GetFirstCurve()->IntersectWith(*b->GetFirstCurve(), SPointD{1, 0}, hits), 1);
  EXPECT_NEAR(hits[0].point.x, 5.5, 1e-12);
  EXPECT_NEAR(hits[0].point.y, 5.5, 1e-12);
  EXPECT_NEAR(hits[0].t1, 0.55, 1e-12);
  EXPECT_NEAR(hits[0].t2, 0.45, 1e-12);
  // Parallel and missing segments give nothing; an open path's end has no segment.
  EXPECT_EQ(a->GetFirstCurve()->IntersectWith(*a->GetFirstCurve(), SPointD{0, 1}, hits), 0);
  EXPECT_EQ(a->GetLastCurve()->IntersectWith(*b->GetFirstCurve(), SPointD{}, hits), 0);
  EXPECT_EQ(a->GetFirstCurve()->IntersectSegment({0, 3}, {3, 0}, hits), 1);
  EXPECT_NEAR(hits.back().point.x, 1.5, 1e-12);
}

TEST(QVVectorIntersectTest, CurveKindsMeetFromEitherSide) {
  TestVectorOwner owner;
  QVVectorStroke* quad = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*quad, {{0, 0}, {10, 0}});
  quad->GetFirstCurve()->SetControlPoint({5, 10}, 0);
  QVVectorStroke* line = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*line, {{0, 2.5}, {10, 2.5}});
  // Hits are found on flattened pieces: their curve parameters place them within 0.2 of the
  // point (a hit on the join of two pieces may come twice).
  auto near = [](SPointD a, SPointD b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.2; };
  std::vector<SCurveHit> hits;
  std::vector<SCurveHit> turned;
  ASSERT_GE(quad->GetFirstCurve()->IntersectWith(*line->GetFirstCurve(), SPointD{}, hits), 2);
  ASSERT_GE(line->GetFirstCurve()->IntersectWith(*quad->GetFirstCurve(), SPointD{}, turned), 2);
  // 20 t (1 - t) = 2.5 at x = 10 t, t = (1 ± sqrt(0.5)) / 2.
  const double low = 10 * (1 - std::sqrt(0.5)) / 2;
  for (const SCurveHit& hit : hits) {
    EXPECT_NEAR(hit.point.y, 2.5, 1e-6);
    EXPECT_NEAR(std::min(hit.point.x, 10 - hit.point.x), low, 0.1);  // on a flattened piece
    EXPECT_TRUE(near(quad->GetFirstCurve()->PointAt(hit.t1), hit.point));
    EXPECT_NEAR(hit.t2, hit.point.x / 10, 1e-9);
  }
  for (const SCurveHit& hit : turned) {
    EXPECT_NEAR(hit.t1, hit.point.x / 10, 1e-9);
    EXPECT_TRUE(near(quad->GetFirstCurve()->PointAt(hit.t2), hit.point));
  }

  QVVectorStroke* cubic = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*cubic, {{0, 5}, {10, 5}});
  cubic->GetFirstCurve()->SetControlPoint({3, -5}, 0);
  cubic->GetFirstCurve()->SetControlPoint({7, 15}, 1);
  QVVectorStroke* spline = owner.NewStroke(QVVectorObject::kSpline);
  AddPoints(*spline, {{4, -40}, {5, -25}, {5, -10}, {6, 20}, {6, 35}, {7, 50}});
  const QVVectorCurve* piece = spline->GetFirstCurve()->next->next;
  const QVVectorCurve* others[] = {quad->GetFirstCurve(), line->GetFirstCurve(), piece};
  for (const QVVectorCurve* other : others) {
    std::vector<SCurveHit> forth;
    std::vector<SCurveHit> back;
    EXPECT_GT(cubic->GetFirstCurve()->IntersectWith(*other, SPointD{}, forth), 0);
    EXPECT_GT(other->IntersectWith(*cubic->GetFirstCurve(), SPointD{}, back), 0);
    for (const SCurveHit& hit : forth) {
      EXPECT_TRUE(near(cubic->GetFirstCurve()->PointAt(hit.t1), hit.point));
      EXPECT_TRUE(near(other->PointAt(hit.t2), hit.point));
    }
    for (const SCurveHit& hit : back) {
      EXPECT_TRUE(near(other->PointAt(hit.t1), hit.point));
      EXPECT_TRUE(near(cubic->GetFirstCurve()->PointAt(hit.t2), hit.point));
    }
  }
  std::vector<SCurveHit> across;
  ASSERT_EQ(piece->IntersectSegment({0, 0}, {10, 0}, across), 1);
  EXPECT_NEAR(across[0].point.y, 0, 1e-9);
  EXPECT_TRUE(near(piece->PointAt(across[0].t1), across[0].point));
}

TEST(QVVectorIntersectTest, SampleCoarseTakesChordsOfTheSegmentAskedFor) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {10, 20}});
  SPointD out[QVVectorCurve::kMaxSamples];
  ASSERT_EQ(stroke->GetFirstCurve()->SampleCoarse(0, out), 2);
  EXPECT_EQ(out[1], (SPointD{10, 0}));
  ASSERT_EQ(stroke->GetFirstCurve()->SampleCoarse(1, out), 2);
  EXPECT_EQ(out[1], (SPointD{10, 20}));
  EXPECT_EQ(stroke->GetFirstCurve()->next->SampleCoarse(1, out), 1);
  EXPECT_EQ(stroke->GetLastCurve()->SampleCoarse(1, out), 0);
}

}  // namespace
}  // namespace Quivane
