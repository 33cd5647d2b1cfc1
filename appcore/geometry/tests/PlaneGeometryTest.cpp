#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "appcore/geometry/PlaneGeometry.h"

namespace Quivane {
namespace {

TEST(PlaneGeometryTest, AnglesCoverAllQuadrantsAndAxes) {
  const struct {
    SPointD v;
    double degrees;
  } cases[] = {{{1, 0}, 0},     {{1, 1}, 45},   {{0, 1}, 90},   {{-1, 1}, 135}, {{-1, 0}, 180},
               {{-1, -1}, 225}, {{0, -1}, 270}, {{1, -1}, 315}, {{0, 0}, 90}};
  for (const auto& c : cases) {
    EXPECT_NEAR(GetVectorAngleDegrees(c.v), c.degrees, 1e-12) << c.v.x << "," << c.v.y;
  }
  EXPECT_NEAR(GetAngleDegrees({5, 5}, {5, 2}), 270, 1e-12);
}

TEST(PlaneGeometryTest, DistancesToLineRayAndSegment) {
  const SPointD a{0, 0};
  const SPointD b{10, 0};
  const struct {
    SPointD p;
    double line, ray, segment;
  } cases[] = {
      {{5, 3}, 3, 3, 3},
      {{15, 4}, 4, 4, std::sqrt(41.0)},  // beyond b: the ray does not end there
      {{-3, 4}, 4, 5, 5},                // behind a
      {{0, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DistanceToLine2D(a, b, c.p), c.line, 1e-12);
    EXPECT_NEAR(DistanceToRay2D(a, b, c.p), c.ray, 1e-12);
    EXPECT_NEAR(DistanceToSegment2D(a, b, c.p), c.segment, 1e-12);
    EXPECT_NEAR(
        DistanceToSegmentInt({0, 0}, {10, 0}, {static_cast<int32_t>(c.p.x), static_cast<int32_t>(c.p.y)}),
        c.segment, 1e-12);
  }
  // A degenerate line measures to a.
  EXPECT_NEAR(DistanceToLine2D({1, 1}, {1, 1}, {4, 5}), 5, 1e-12);
}

TEST(PlaneGeometryTest, IntegerProductsDoNotOverflow) {
  const SPoint far{2000000000, -2000000000};
  // 2e9 * 2e9 - (-2e9) * 2e9 = 8e18, beyond 32 bits but inside 64.
  EXPECT_EQ(CrossProductInt({0, 0}, far, {0, 0}, {far.x, -far.y}), int64_t{8000000000000000000});
  EXPECT_NEAR(DistanceToSegmentInt({0, 0}, {2000000000, 0}, {1000000000, 2000000000}), 2e9, 1e-3);
}

TEST(PlaneGeometryTest, UnitDirectionAndProjections) {
  SPointD unit{9, 9};
  EXPECT_EQ(UnitDirection2D({1, 1}, {1, 1}, unit), 0);
  EXPECT_EQ(unit, (SPointD{0, 0}));
  EXPECT_EQ(UnitDirection2D({1, 1}, {4, 5}, unit), 1);
  EXPECT_NEAR(unit.x, 0.6, 1e-15);
  EXPECT_NEAR(unit.y, 0.8, 1e-15);

  SPointD foot;
  EXPECT_EQ(ProjectOnSegment2D({0, 0}, {10, 0}, {-2, 5}, foot), 0.0);
  EXPECT_EQ(foot, (SPointD{0, 0}));
  EXPECT_EQ(ProjectOnSegment2D({0, 0}, {10, 0}, {12, 5}, foot), 1.0);
  EXPECT_EQ(foot, (SPointD{10, 0}));
  EXPECT_NEAR(ProjectOnSegment2D({0, 0}, {10, 0}, {4, 5}, foot), 0.4, 1e-15);
  EXPECT_NEAR(foot.x, 4, 1e-12);
  EXPECT_EQ(ProjectOnRay2D({0, 0}, {10, 0}, {-4, 5}), (SPointD{0, 0}));
  EXPECT_NEAR(ProjectOnRay2D({0, 0}, {10, 0}, {14, 5}).x, 14, 1e-12);
  EXPECT_NEAR(InterpolateYAtX2D({0, 0}, {10, 5}, 4), 2, 1e-12);
  EXPECT_EQ(InterpolateYAtX2D({3, 7}, {3, 9}, 4), 7);
}

TEST(PlaneGeometryTest, SegmentAtAxisValues) {
  double out[2];
  double t[2];
  EXPECT_EQ(SegmentAtX2D({0, 0}, {10, 20}, 11, out, t), 0);
  ASSERT_EQ(SegmentAtX2D({0, 0}, {10, 20}, 2.5, out, t), 1);
  EXPECT_NEAR(t[0], 0.25, 1e-15);
  EXPECT_NEAR(out[0], 5, 1e-12);
  ASSERT_EQ(SegmentAtX2D({3, 1}, {3, 4}, 3, out, t), 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 4);
  ASSERT_EQ(SegmentAtY2D({0, 0}, {10, 20}, 5, out, t), 1);
  EXPECT_NEAR(out[0], 2.5, 1e-12);
}

TEST(PlaneGeometryTest, LineIntersections) {
  SPointD out[4];
  // Parallel distinct lines, then two vertical lines 1e-9 apart, which count as one.
  EXPECT_EQ(IntersectLines2D({0, 0}, {10, 0}, {0, 1}, {10, 1}, false, out), 0);
  EXPECT_EQ(IntersectLines2D({0, 0}, {0, 10}, {1e-9, 2}, {1e-9, 20}, false, out), 1);
  EXPECT_EQ(out[0], (SPointD{0, 0}));
  ASSERT_EQ(IntersectLines2D({0, 0}, {10, 10}, {0, 10}, {10, 0}, false, out), 1);
  EXPECT_NEAR(out[0].x, 5, 1e-12);
  EXPECT_NEAR(out[0].y, 5, 1e-12);
  ASSERT_EQ(IntersectLines2D({2, 0}, {2, 10}, {0, 0}, {10, 5}, false, out), 1);
  EXPECT_NEAR(out[0].y, 1, 1e-12);

  SPointD point;
  EXPECT_EQ(LineIntersectionPoint2D({1, 1}, {1, 1}, {0, 0}, {5, 5}, point), 0);
  // Lines cross beyond the segments' ends: the line form finds it, the segment form not.
  EXPECT_EQ(LineIntersectionPoint2D({0, 0}, {1, 0}, {5, -1}, {5, -2}, point), 1);
  EXPECT_NEAR(point.x, 5, 1e-12);
  EXPECT_EQ(SegmentIntersectionPoint2D({0, 0}, {1, 0}, {5, -1}, {5, -2}, point), 0);
}

TEST(PlaneGeometryTest, CollinearOverlapsGiveTheEndsInsideEachOther) {
  SPointD out[4];
  ASSERT_EQ(SegmentIntersectionPoints2D({0, 0}, {10, 0}, {5, 0}, {15, 0}, out), 2);
  EXPECT_EQ(out[0], (SPointD{10, 0}));
  EXPECT_EQ(out[1], (SPointD{5, 0}));
  EXPECT_EQ(IntersectLines2D({0, 0}, {10, 0}, {5, 0}, {15, 0}, false, out), 1);
  EXPECT_EQ(out[0], (SPointD{0, 0}));
  // One segment inside the other, on a sloped line.
  ASSERT_EQ(SegmentIntersectionPoints2D({0, 0}, {10, 10}, {2, 2}, {4, 4}, out), 2);
  EXPECT_EQ(out[0], (SPointD{2, 2}));
  EXPECT_EQ(out[1], (SPointD{4, 4}));

  std::vector<SSegmentIntersection> list;
  ASSERT_EQ(CollectSegmentIntersections2D({0, 0}, {10, 0}, {5, 0}, {15, 0}, list), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NEAR(list[0].t1, 1.0, 1e-15);
  EXPECT_NEAR(list[0].t2, 0.5, 1e-15);
  EXPECT_NEAR(list[1].t1, 0.5, 1e-15);
  EXPECT_NEAR(list[1].t2, 0.0, 1e-15);
}

TEST(PlaneGeometryTest, SegmentsMeetingAndMissing) {
  const struct {
    SPointD a, b, c, d;
    bool meet;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
      {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},   // c-d stops short of a-b
      {{0, 0}, {10, 0}, {10, 0}, {20, 5}, true},  // a shared end
      {{0, 0}, {0, 10}, {-1, 5}, {1, 5}, true},   // vertical a-b
      {{0, 0}, {0, 10}, {1, 5}, {2, 5}, false},
      {{0, 0}, {10, 10}, {3, 0}, {3, 2}, false},  // vertical c-d ends below the diagonal's (3, 3)
  };
  for (const auto& c : cases) {
    SPointD out[4];
    const bool meet = SegmentsIntersect2D(c.a, c.b, c.c, c.d);
    EXPECT_EQ(meet, c.meet) << c.c.x << "," << c.c.y;
    std::vector<SSegmentIntersection> list;
    EXPECT_EQ(CollectSegmentIntersections2D(c.a, c.b, c.c, c.d, list), c.meet ? 1 : 0);
    EXPECT_EQ(SegmentIntersectionPoints2D(c.a, c.b, c.c, c.d, out) > 0, c.meet);
  }
}

TEST(PlaneGeometryTest, SegmentRectangleCrossings) {
  const SRectD rect{{0, 0}, {10, 10}};
  SPointD out[2];
  // From inside through the corner: one crossing.
  ASSERT_EQ(SegmentRectCrossings2D({5, 5}, {15, 15}, rect, out), 1);
  EXPECT_NEAR(out[0].x, 10, 1e-12);
  EXPECT_NEAR(out[0].y, 10, 1e-12);
  // Straight through: the left and the right edge.
  ASSERT_EQ(SegmentRectCrossings2D({-5, 2}, {15, 7}, rect, out), 2);
  EXPECT_NEAR(out[0].x, 0, 1e-12);
  EXPECT_NEAR(out[0].y, 3.25, 1e-12);
  EXPECT_NEAR(out[1].x, 10, 1e-12);
  EXPECT_NEAR(out[1].y, 5.75, 1e-12);
  // Through the top and the bottom edge.
  ASSERT_EQ(SegmentRectCrossings2D({4, -5}, {6, 15}, rect, out), 2);
  EXPECT_NEAR(out[0].y, 0, 1e-12);
  EXPECT_NEAR(out[0].x, 4.5, 1e-12);
  EXPECT_NEAR(out[1].y, 10, 1e-12);
  // Vertical and horizontal segments across the whole rectangle.
  ASSERT_EQ(SegmentRectCrossings2D({3, -5}, {3, 15}, rect, out), 2);
  EXPECT_EQ(out[0], (SPointD{3, 0}));
  EXPECT_EQ(out[1], (SPointD{3, 10}));
  ASSERT_EQ(SegmentRectCrossings2D({-5, 3}, {15, 3}, rect, out), 2);
  EXPECT_EQ(out[0], (SPointD{0, 3}));
  EXPECT_EQ(out[1], (SPointD{10, 3}));
  EXPECT_EQ(SegmentRectCrossings2D({20, 20}, {30, 35}, rect, out), 0);
  EXPECT_EQ(SegmentRectCrossings2D({2, 2}, {2, 2}, rect, out), 0);
}

TEST(PlaneGeometryTest, CollectAppendsWithoutClearing) {
  std::vector<SSegmentIntersection> list(1);
  ASSERT_EQ(CollectSegmentIntersections2D({0, 0}, {10, 10}, {0, 10}, {10, 0}, list), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NEAR(list[1].point.x, 5, 1e-12);
  EXPECT_NEAR(list[1].t1, 0.5, 1e-15);
  EXPECT_NEAR(list[1].t2, 0.5, 1e-15);
  EXPECT_EQ(CollectSegmentIntersections2D({0, 0}, {0, 0}, {0, 10}, {10, 0}, list), 0);
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace Quivane
