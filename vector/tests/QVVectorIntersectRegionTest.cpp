#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "VectorTestSupport.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "vector/QVVectorIntersect.h"

namespace Quivane {
namespace {

// A single-channel mask of the given sample width whose pixels are set (top bit on) where
// `set` holds and one below the top bit elsewhere.
QVVOffscreen::Pointer MakeMask(int32_t width, int32_t height, int32_t bytes,
                               const std::function<bool(int32_t, int32_t)>& set) {
  auto mask = QVVOffscreen::CreateShared();
  mask->Create(width, height, bytes, QVVOffscreen::kSingleChannel);
  const uint32_t top = 1U << (8 * bytes - 1);
  QVVOffscreenAccessor writer(mask.get());
  EXPECT_EQ(writer.BeginAll(1), 1);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      EXPECT_EQ(writer.MoveTo(x, y), 1);
      writer.SetAlpha(set(x, y) ? top : top - 1);
    }
  }
  return mask;
}

QVVectorStroke* Line(TestVectorOwner& owner, std::initializer_list<SPointD> points, bool closed = false) {
  QVVectorStroke* stroke =
      owner.NewStroke(QVVectorObject::kStraight | (closed ? QVVectorObject::kClosed : 0));
  AddPoints(*stroke, points);
  SRect changed;
  stroke->UpdateBounds(changed);
  return stroke;
}

TEST(QVVectorIntersectRegionTest, RectangleEdgesAreHalfOpenAndAnInactiveRegionHoldsAll) {
  QVVectorIntersect region;
  EXPECT_EQ(region.ContainsPoint({-1e6, 3}), 1);
  region.SetRect(SRect{10, 20, 30, 40});
  const struct {
    SPointD p;
    int32_t inside;
  } cases[] = {{{10, 20}, 1}, {{29.999, 39.999}, 1}, {{30, 25}, 0},
               {{15, 40}, 0}, {{9.999, 25}, 0},      {{15, 19.99}, 0}};
  for (const auto& c : cases) EXPECT_EQ(region.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// Mask pixels live in swap memory.
class QVVectorIntersectMaskTest : public SwapMemoryTest {};

TEST_F(QVVectorIntersectMaskTest, MaskPixelsCountByTheirTopBitAtEverySampleWidth) {
  for (const int32_t bytes : {1, 2, 4}) {
    SCOPED_TRACE(bytes);
    auto mask = MakeMask(4, 2, bytes, [](int32_t x, int32_t) { return x % 2 == 0; });
    QVVectorIntersect region;
    region.SetMask(mask, SPoint{100, 50}, SRect{0, 0, 4, 2});
    EXPECT_EQ(region.GetBounds(), (SRect{100, 50, 104, 52}));
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(region.IsMaskPixelSet(x, 1), x % 2 == 0 ? 1 : 0) << x;
    EXPECT_EQ(region.IsMaskPixelSet(-1, 0), 0);
    EXPECT_EQ(region.ContainsPoint({100.5, 51.5}), 1);
    EXPECT_EQ(region.ContainsPoint({101.5, 51.5}), 0);
    // A coordinate a hair below the next pixel belongs to it.
    EXPECT_EQ(region.ContainsPoint({101.999999995, 50.5}), 1);
    EXPECT_EQ(region.ContainsPoint({99.5, 50.5}), 0);
  }
  // A limit that misses the mask's blocks leaves nothing inside.
  QVVectorIntersect region;
  region.SetMask(MakeMask(4, 2, 1, [](int32_t, int32_t) { return true; }), SPoint{}, SRect{1000, 0, 1010, 5});
  EXPECT_EQ(region.GetBounds(), SRect{});
  EXPECT_EQ(region.ContainsPoint({0.5, 0.5}), 0);
}

TEST(QVVectorIntersectRegionTest, PolygonNeedsThreePointsAndBoundsItsPoints) {
  QVVectorIntersect region;
  const SPointD two[] = {{0, 0}, {10, 10}};
  region.SetPolygon(two, 2);
  EXPECT_EQ(region.ContainsPoint({5, 5}), 0);
  const SPointD triangle[] = {{0, 0}, {10.5, 0}, {0, 10}};
  region.SetPolygon(triangle, 3);
  EXPECT_EQ(region.GetBounds(), (SRect{0, 0, 11, 11}));
  EXPECT_EQ(region.ContainsPoint({2, 2}), 1);
  EXPECT_EQ(region.ContainsPoint({8, 8}), 0);
  // The last setter wins.
  region.SetRect(SRect{0, 0, 10, 10});
  EXPECT_EQ(region.ContainsPoint({8, 8}), 1);
}

TEST(QVVectorIntersectRegionTest, CurvesAndObjectsLieInsideOrTouch) {
  TestVectorOwner owner;
  QVVectorIntersect rect;
  rect.SetRect(SRect{0, 0, 100, 100});
  // A U-shaped polygon: its notch runs from x 30 to 70 up to y 80.
  const SPointD u[] = {{0, 0}, {30, 0}, {30, 80}, {70, 80}, {70, 0}, {100, 0}, {100, 100}, {0, 100}};
  QVVectorIntersect polygon;
  polygon.SetPolygon(u, 8);
  const struct {
    SPointD a, b;
    int32_t rectAll, rectAny, polygonAll, polygonAny;
  } cases[] = {
      {{10, 90}, {90, 90}, 1, 1, 1, 1},    // inside both
      {{50, 50}, {150, 50}, 0, 1, 0, 1},   // leaves the rectangle; from the notch over a leg
      {{-10, 50}, {110, 50}, 0, 1, 0, 1},  // passes through
      {{-20, 10}, {10, -20}, 0, 0, 0, 0},  // bounds overlap, the line misses the corner
      {{15, 50}, {85, 50}, 1, 1, 0, 1},    // ends inside the polygon's legs, middle outside
      {{40, 40}, {60, 40}, 1, 1, 0, 0},    // wholly in the notch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
    const QVVectorCurve& curve = *Line(owner, {c.a, c.b})->GetFirstCurve();
    EXPECT_EQ(rect.TestCurve(curve, true), c.rectAll);
    EXPECT_EQ(rect.TestCurve(curve, false), c.rectAny);
    EXPECT_EQ(polygon.TestCurve(curve, true), c.polygonAll);
    EXPECT_EQ(polygon.TestCurve(curve, false), c.polygonAny);
  }
  QVVectorStroke* inside = Line(owner, {{10, 10}, {90, 10}, {90, 90}});
  QVVectorStroke* leaving = Line(owner, {{10, 10}, {90, 10}, {150, 90}});
  QVVectorStroke* away = Line(owner, {{200, 10}, {300, 10}});
  EXPECT_EQ(rect.TestObject(*inside, true), 1);
  EXPECT_EQ(rect.TestObject(*leaving, true), 0);
  EXPECT_EQ(rect.TestObject(*leaving, false), 1);
  EXPECT_EQ(rect.TestObject(*away, false), 0);
  EXPECT_EQ(polygon.TestObject(*inside, true), 0);
  EXPECT_EQ(polygon.TestObject(*inside, false), 1);
  QVVectorIntersect inactive;
  EXPECT_EQ(inactive.TestObject(*away, true), 1);
  EXPECT_EQ(inactive.TestCurve(*away->GetFirstCurve(), true), 1);
}

TEST(QVVectorIntersectRegionTest, RectangleCrossingsLieWithinHalfAUnitWithSidesAlongTheEdges) {
  TestVectorOwner owner;
  QVVectorIntersect region;
  region.SetRect(SRect{0, 0, 100, 100});
  QVVectorStroke* line = Line(owner, {{-10.3, 50}, {110.3, 50}});
  int32_t inside = region.ContainsPoint(line->GetFirstCurve()->GetPoint());
  std::vector<SVectorCutPoint> cuts;
  ASSERT_EQ(region.FindCrossings(*line, 1, inside, cuts), 1);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(cuts[0].kind, SVectorCutPoint::kEnter);
  EXPECT_EQ(cuts[1].kind, SVectorCutPoint::kLeave);
  EXPECT_GE(cuts[0].point.x, 0);
  EXPECT_LE(cuts[0].point.x, 0.5);
  EXPECT_GE(cuts[1].point.x, 100);
  EXPECT_LE(cuts[1].point.x, 100.5);
  for (const SVectorCutPoint& cut : cuts) {
    EXPECT_EQ(cut.curve, line->GetFirstCurve());
    EXPECT_NEAR(cut.point.x, -10.3 + 120.6 * cut.t, 1e-9);
    EXPECT_EQ(cut.shape, 1);
  }
  // Left edge: 20 up, then 20 down; the right edge turns the other way.
  EXPECT_EQ(cuts[0].sideA.x, cuts[0].point.x);
  EXPECT_EQ(cuts[0].sideA.y, 30);
  EXPECT_EQ(cuts[0].sideB.y, 70);
  EXPECT_EQ(cuts[1].sideA.y, 70);
  EXPECT_EQ(cuts[1].sideB.y, 30);
  // Without shape the sides stay at the origin.
  inside = 0;
  cuts.clear();
  region.FindCrossings(*line, 0, inside, cuts);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0].sideA.x, 0);
  EXPECT_EQ(cuts[0].sideB.y, 0);
}

TEST(QVVectorIntersectRegionTest, PathEndsAreSampledOnceAndAClosingSegmentReachesTheFirstPoint) {
  TestVectorOwner owner;
  QVVectorIntersect region;
  region.SetRect(SRect{0, 0, 100, 100});
  // The open line's samples stop short of its last point, which is sampled on its own.
  QVVectorStroke* open = Line(owner, {{50, 50}, {100.2, 50}});
  int32_t inside = 1;
  std::vector<SVectorCutPoint> cuts;
  region.FindCrossings(*open, 0, inside, cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].curve, open->GetLastCurve());
  EXPECT_EQ(cuts[0].kind, SVectorCutPoint::kLeave);
  EXPECT_EQ(cuts[0].point.x, 100.2);
  // Closed: only the closing segment's final sample, the first point, lies outside.
  QVVectorStroke* closed = Line(owner, {{100.1, 50}, {50, 40}, {50, 60}}, true);
  inside = region.ContainsPoint(closed->GetFirstCurve()->GetPoint());
  cuts.clear();
  region.FindCrossings(*closed, 0, inside, cuts);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0].kind, SVectorCutPoint::kEnter);
  EXPECT_EQ(cuts[1].kind, SVectorCutPoint::kLeave);
  EXPECT_EQ(cuts[1].curve, closed->GetLastCurve());
  EXPECT_NEAR(cuts[1].t, 1, 1e-9);
  EXPECT_NEAR(cuts[1].point.x, 100.1, 1e-9);
  EXPECT_EQ(inside, 0);
}

TEST_F(QVVectorIntersectMaskTest, MaskCrossingsFollowTheBorderAndAFlickeringBorderGivesFewRecords) {
  TestVectorOwner owner;
  const auto disk = [](int32_t x, int32_t y) { return std::hypot(x + 0.5 - 32, y + 0.5 - 32) < 20; };
  QVVectorIntersect region;
  region.SetMask(MakeMask(64, 64, 1, disk), SPoint{}, SRect{0, 0, 64, 64});
  QVVectorStroke* line = Line(owner, {{0.2, 32.3}, {63.7, 32.3}});
  int32_t inside = 0;
  std::vector<SVectorCutPoint> cuts;
  region.FindCrossings(*line, 1, inside, cuts);
  ASSERT_EQ(cuts.size(), 2u);
  int32_t first = 0;
  while (!disk(first, 32)) ++first;
  int32_t last = 63;
  while (!disk(last, 32)) --last;
  EXPECT_GE(cuts[0].point.x, first);
  EXPECT_LE(cuts[0].point.x, first + 0.5);
  EXPECT_GE(cuts[1].point.x, last + 1);
  EXPECT_LE(cuts[1].point.x, last + 1.5);
  // The border there runs up and down: the side points stand above and below the crossing.
  for (const SVectorCutPoint& cut : cuts) {
    const double vx = cut.sideA.x - cut.point.x;
    const double vy = cut.sideA.y - cut.point.y;
    EXPECT_GT(std::fabs(vy), 2 * std::fabs(vx));
    EXPECT_NEAR(cut.sideB.x, cut.point.x - vx, 1e-9);
  }

  // Row 10 alternates pixel by pixel; a line along it flickers at every second sample.
  QVVectorIntersect flicker;
  flicker.SetMask(MakeMask(64, 20, 1, [](int32_t x, int32_t y) { return y == 10 && x % 2 == 0; }), SPoint{},
                  SRect{0, 0, 64, 20});
  QVVectorStroke* along = Line(owner, {{0.25, 10.5}, {60.25, 10.5}});
  inside = 0;
  cuts.clear();
  flicker.FindCrossings(*along, 1, inside, cuts);
  const double step = 1.0 / 120;
  ASSERT_GT(cuts.size(), 1u);
  EXPECT_LE(cuts.size(), 30u);
  for (size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i].curve == cuts[i - 1].curve) {
      EXPECT_GE(cuts[i].t - cuts[i - 1].t, 4 * step - 1e-9);
    }
  }
}

TEST_F(QVVectorIntersectMaskTest, BoundaryTraceWalksBothWaysFromTheInsideCell) {
  // Rows 10 and below are set.
  for (const SPoint offset : {SPoint{0, 0}, SPoint{100, 200}}) {
    QVVectorIntersect region;
    region.SetMask(MakeMask(20, 20, 1, [](int32_t, int32_t y) { return y >= 10; }), offset,
                   SRect{0, 0, 20, 20});
    SPointD a;
    SPointD b;
    // The outside point lies straight above: the forward walk heads east along the edge;
    // the backward walk heads west, meets the mask's left side after 5 steps and turns down.
    region.TraceMaskBoundary({offset.x + 5.5, offset.y + 10.5}, {offset.x + 5.5, offset.y + 9.5}, 10, a, b);
    EXPECT_EQ(a.x, offset.x + 15);
    EXPECT_EQ(a.y, offset.y + 10);
    EXPECT_EQ(b.x, offset.x + 0);
    EXPECT_EQ(b.y, offset.y + 15);
  }
}

TEST(QVVectorIntersectRegionTest, NearestEdgeStepsGoRoundTheBoundsAndCurveCrossingsTakeTheOtherTangent) {
  QVVectorIntersect region;
  region.SetRect(SRect{0, 0, 100, 100});
  const struct {
    SPointD p, expected;
  } cases[] = {{{5, 5}, {5, 8}}, {{97, 50}, {97, 47}}, {{50, 2}, {47, 2}}, {{50, 98}, {53, 98}}};
  for (const auto& c : cases) {
    const SPointD moved = region.StepAlongNearestEdge(c.p, 3);
    EXPECT_EQ(moved.x, c.expected.x);
    EXPECT_EQ(moved.y, c.expected.y);
  }
  TestVectorOwner owner;
  QVVectorStroke* other = Line(owner, {{0, 0}, {0, 10}});
  QVVectorStroke* self = Line(owner, {{-5, 5}, {5, 5}});
  SVectorCutPoint record;
  QVVectorIntersect::InitCurveCrossing(record, 0, {0, 5}, self->GetFirstCurve(), 0.5, *other->GetFirstCurve(),
                                       0.5);
  EXPECT_EQ(record.kind, SVectorCutPoint::kLineCrossing);
  EXPECT_EQ(record.curve, self->GetFirstCurve());
  EXPECT_EQ(record.sideA.x, 0);
  EXPECT_EQ(record.sideA.y, 0);
  EXPECT_EQ(record.sideB.y, 0);
  QVVectorIntersect::InitCurveCrossing(record, 1, {0, 5}, self->GetFirstCurve(), 0.5, *other->GetFirstCurve(),
                                       0.5);
  EXPECT_EQ(record.sideA.y, 6);
  EXPECT_EQ(record.sideB.y, 4);
  EXPECT_EQ(record.sideA.x, 0);
}

}  // namespace
}  // namespace Quivane
