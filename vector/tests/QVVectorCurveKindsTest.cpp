#include <gtest/gtest.h>

#include <cmath>

#include "CurveReference.h"
#include "VectorTestSupport.h"
#include "vector/QVVectorBezierCurve.h"
#include "vector/QVVectorCubicBezierCurve.h"
#include "vector/QVVectorSplineCurve.h"

namespace Quivane {
namespace {

double Length(SPointD v) { return std::hypot(v.x, v.y); }

SVectorPointData Sample(double x, double y, double rotation = 0) {
  SVectorPointData s;
  s.x = x;
  s.y = y;
  s.rotation = rotation;
  return s;
}

TEST(QVVectorBezierCurveTest, ControlPointIndices) {
  QVVectorBezierCurve quad;
  SPointD out{-1, -1};
  EXPECT_FALSE(quad.GetControlPoint(out, 1));
  EXPECT_EQ(out, (SPointD{-1, -1}));
  EXPECT_FALSE(quad.SetControlPoint({5, 5}, 1));
  EXPECT_TRUE(quad.SetControlPoint({2.1234567, 3}, 0));
  EXPECT_TRUE(quad.GetControlPoint(out, 0));
  EXPECT_EQ(out, (SPointD{2.1234567, 3}));  // not rounded

  QVVectorCubicBezierCurve cubic;
  EXPECT_TRUE(cubic.SetControlPoint({1, 2}, 0));
  EXPECT_TRUE(cubic.SetControlPoint({3, 4}, 9));
  EXPECT_TRUE(cubic.GetControlPoint(out, 7));
  EXPECT_EQ(out, (SPointD{3, 4}));
  QVVectorSplineCurve spline;
  EXPECT_FALSE(spline.GetControlPoint(out, 0));
}

TEST(QVVectorBezierCurveTest, SamplePairAveragesInFloatAndTakesTheShortWayRound) {
  struct SCase {
    double a;
    double b;
    double mean;
  };
  for (const SCase& c : {SCase{10, 350, 0}, SCase{350, 10, 360}, SCase{20, 40, 30}}) {
    TestVectorOwner owner;
    QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
    QVVectorCurve* first = stroke->AppendCurve();
    QVVectorCurve* second = stroke->AppendCurve();
    SVectorPointData a = Sample(0, 0, c.a);
    SVectorPointData b = Sample(4, 2, c.b);
    a.pressure = 0.1;
    b.pressure = 0.2;
    a.fade = 0.3;
    b.fade = 0.9;
    second->SetFromSamplePair(a, b);
    EXPECT_FLOAT_EQ(second->rotation, static_cast<float>(c.mean));
    EXPECT_EQ(second->pressure, static_cast<float>(0.1 + 0.2) * 0.5f);
    EXPECT_EQ(second->fade, 0.9f);
    EXPECT_EQ(second->GetPoint(), (SPointD{2, 1}));
    SPointD control;
    first->GetControlPoint(control, 0);
    EXPECT_EQ(control, (SPointD{0, 0}));  // A's position
  }
}

TEST(QVVectorBezierCurveTest, MovePointKeepsTangentDirections) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {20, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* m = a->next;
  a->SetControlPoint({5, 5}, 0);
  m->SetControlPoint({15, 5}, 0);
  // Smooth: m lies between the controls only after the move is done by hand here.
  m->x = 10;
  m->y = 5;
  m->MovePoint({10, 8});
  SPointD c;
  m->GetControlPoint(c, 0);
  // D = (5, 0): the line through (20, 0) and the old C meets y = 8 at x = 12.
  EXPECT_NEAR(c.x, 12, 1e-9);
  EXPECT_NEAR(c.y, 8, 1e-9);
  a->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, 8, 1e-9);
  EXPECT_NEAR(c.y, 8, 1e-9);
  // A corner moves alone.
  m->flags |= QVVectorCurve::kCorner;
  m->MovePoint({10, 1});
  a->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, 8, 1e-9);
}

TEST(QVVectorBezierCurveTest, FitControlToTangents) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {20, 10}, {20, 20}});
  QVVectorCurve* n0 = stroke->GetFirstCurve();
  QVVectorCurve* n1 = n0->next;
  QVVectorCurve* n2 = n1->next;
  n0->MakeStraight();
  n2->MakeStraight();
  n1->FitControlToTangents();
  SPointD c;
  n1->GetControlPoint(c, 0);
  // Arriving along +x, leaving (20, 10) along +y: the tangents meet at (20, 0).
  EXPECT_NEAR(c.x, 20, 1e-9);
  EXPECT_NEAR(c.y, 0, 1e-9);
  // Coincident ends leave C on the point.
  QVVectorStroke* dot = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*dot, {{3, 3}, {3, 3}});
  dot->GetFirstCurve()->FitControlToTangents();
  dot->GetFirstCurve()->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{3, 3}));
  // A straight run keeps the midpoint.
  QVVectorStroke* line = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*line, {{0, 0}, {10, 0}});
  line->GetFirstCurve()->FitControlToTangents();
  line->GetFirstCurve()->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{5, 0}));
}

TEST(QVVectorBezierCurveTest, MergeWithNext) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*stroke, {{0, 0}, {10, 10}, {20, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* r = a->next;
  // Opposite tangents: nothing changes.
  a->SetControlPoint({5, 0}, 0);
  r->SetControlPoint({15, 0}, 0);
  a->MergeWithNext(*r);
  SPointD c;
  a->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{5, 0}));
  // Meeting tangents: the lines from P and from the far end cross ahead of both.
  a->SetControlPoint({5, 5}, 0);
  r->SetControlPoint({15, 5}, 0);
  a->MergeWithNext(*r);
  a->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, 10, 1e-9);
  EXPECT_NEAR(c.y, 10, 1e-9);
  EXPECT_FALSE(a->flags & QVVectorCurve::kCorner);
  // Nearly parallel: the removed control is copied and this node becomes a corner.
  a->SetControlPoint({5, 1}, 0);
  r->SetControlPoint({25, 1.1}, 0);
  a->MergeWithNext(*r);
  a->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{25, 1.1}));
  EXPECT_TRUE(a->flags & QVVectorCurve::kCorner);
}

TEST(QVVectorBezierCurveTest, SplitMatchesDeCasteljauAndSubdivisionIsBounded) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*stroke, {{0, 0}, {40, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  a->SetControlPoint({10, 30}, 0);
  const SPointD mid = DeCasteljau({{0, 0}, {10, 30}, {40, 0}}, 0.3);
  QVVectorCurve* created = a->SplitAt(0.3, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_NEAR(created->x, mid.x, 1e-12);
  EXPECT_NEAR(created->y, mid.y, 1e-12);
  std::vector<SPointD> left;
  std::vector<SPointD> right;
  DeCasteljauSplit({{0, 0}, {10, 30}, {40, 0}}, 0.3, left, right);
  SPointD c;
  a->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, left[1].x, 1e-12);
  created->GetControlPoint(c, 0);
  EXPECT_NEAR(c.y, right[1].y, 1e-12);
  EXPECT_GE(a->GetSubdivisionCount(1000), 4);
  EXPECT_LE(a->GetSubdivisionCount(1e-6), 255);
}

TEST(QVVectorCubicBezierCurveTest, HandleTurning) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {20, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* m = a->next;
  a->SetControlPoint({7, 0}, 1);  // enters m from the left, length 3
  m->SetControlPointAdjustNeighbours({10, 4}, 0);
  SPointD c;
  a->GetControlPoint(c, 1);
  EXPECT_NEAR(c.x, 10, 1e-12);
  EXPECT_NEAR(c.y, -3, 1e-12);  // same length, opposite side
  m->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{10, 4}));
  // A corner does not turn the opposite handle; a zero-length one does not turn either.
  m->flags |= QVVectorCurve::kCorner;
  m->SetControlPointAdjustNeighbours({13, 0}, 0);
  a->GetControlPoint(c, 1);
  EXPECT_NEAR(c.y, -3, 1e-12);
  m->flags &= ~QVVectorCurve::kCorner;
  a->SetControlPoint({10, 0}, 1);
  m->SetControlPointAdjustNeighbours({10, 7}, 0);
  a->GetControlPoint(c, 1);
  EXPECT_EQ(c, (SPointD{10, 0}));
}

TEST(QVVectorCubicBezierCurveTest, MovePointDragsBothHandlesAndMergeKeepsTheFirst) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {20, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* m = a->next;
  a->SetControlPoint({8, 1}, 1);
  m->SetControlPoint({12, 1}, 0);
  m->SetControlPoint({18, 1}, 1);
  m->flags |= QVVectorCurve::kCorner;
  m->MovePoint({11, 2});
  SPointD c;
  m->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{13, 3}));
  a->GetControlPoint(c, 1);
  EXPECT_EQ(c, (SPointD{9, 3}));
  a->SetControlPoint({1, 1}, 0);
  a->MergeWithNext(*m);
  a->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{1, 1}));
  a->GetControlPoint(c, 1);
  EXPECT_EQ(c, (SPointD{18, 1}));
}

TEST(QVVectorCubicBezierCurveTest, FitControlToTangentsLimitsHandlesToHalfTheChord) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {30, 0}, {40, 0}});
  QVVectorCurve* n0 = stroke->GetFirstCurve();
  QVVectorCurve* n1 = n0->next;
  QVVectorCurve* n2 = n1->next;
  n0->SetControlPoint({8, 0}, 1);   // short neighbour handle: length 2 copied
  n2->SetControlPoint({50, 0}, 0);  // long one: half the chord (10)
  n1->FitControlToTangents();
  SPointD c;
  n1->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{12, 0}));
  n1->GetControlPoint(c, 1);
  EXPECT_EQ(c, (SPointD{20, 0}));
  QVVectorStroke* dot = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*dot, {{3, 3}, {3, 3}});
  dot->GetFirstCurve()->FitControlToTangents();
  dot->GetFirstCurve()->GetControlPoint(c, 1);
  EXPECT_EQ(c, (SPointD{3, 3}));
}

TEST(QVVectorSplineCurveTest, GatheringStopsAtCornersAndLimitsFarNeighbours) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kSpline);
  AddPoints(*stroke, {{-1000, 0}, {0, 0}, {10, 0}, {14, 0}, {18, 0}});
  auto* n1 = static_cast<QVVectorSplineCurve*>(stroke->GetFirstCurve()->next);
  const QVVectorCurve* n2 = n1->next;
  SSplineWindow w = n1->GatherSplinePoints(*n2, 0);
  // The neighbour 1000 away is pulled to 2.5 chords (25) from P0; an 8 away one stays.
  EXPECT_NEAR(w.p[1].x, -25, 1e-9);
  EXPECT_EQ(w.p[0], w.p[1]);  // nothing further back
  EXPECT_EQ(w.p[4], (SPointD{14, 0}));
  EXPECT_EQ(w.p[5], (SPointD{18, 0}));
  // A corner at P0 ignores everything before it; at P1 everything after.
  n1->flags |= QVVectorCurve::kCorner;
  stroke->GetFirstCurve()->next->next->flags |= QVVectorCurve::kCorner;
  w = n1->GatherSplinePoints(*n2, 0);
  EXPECT_EQ(w.p[0], (SPointD{0, 0}));
  EXPECT_EQ(w.p[1], (SPointD{0, 0}));
  EXPECT_EQ(w.p[4], (SPointD{10, 0}));
  EXPECT_EQ(w.p[5], (SPointD{10, 0}));
}

TEST(QVVectorSplineCurveTest, TwoPointPathLiesOnItsChordAndClosedPathsWrap) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kSpline);
  AddPoints(*stroke, {{0, 0}, {10, 10}});
  const SPointD p = stroke->GetFirstCurve()->PointAt(0.3);
  EXPECT_NEAR(p.x, p.y, 1e-9);
  EXPECT_NEAR(stroke->GetLength(), std::sqrt(200.0), 0.05);
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kSpline);
  AddPoints(*fill, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  auto* first = static_cast<QVVectorSplineCurve*>(fill->GetFirstCurve());
  const SSplineWindow w = first->GatherSplinePoints(*first->next, 0);
  EXPECT_EQ(w.p[1], (SPointD{0, 10}));
  EXPECT_EQ(w.p[0], (SPointD{10, 10}));
}

}  // namespace
}  // namespace Quivane
