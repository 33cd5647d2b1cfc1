#include <gtest/gtest.h>

#include <vector>

#include "appcore/SRect.h"

using Quivane::SPoint;
using Quivane::SRect;

TEST(SRectTest, FromPointsCoversBothPixels) {
  EXPECT_EQ(SRect::FromPoints({3, 5}, {1, 2}), (SRect{1, 2, 4, 6}));
  EXPECT_EQ(SRect::FromPoints({-2, 7}, {-2, 7}), (SRect{-2, 7, -1, 8}));
}

TEST(SRectTest, GetPointsBoundsCoversEveryPoint) {
  const std::vector<SPoint> points{{4, 1}, {-3, 9}, {0, 0}, {2, -5}};
  EXPECT_EQ(SRect::GetPointsBounds(points.data(), 4), (SRect{-3, -5, 5, 10}));
  EXPECT_EQ(SRect::GetPointsBounds(points.data(), 1), (SRect{4, 1, 5, 2}));
  EXPECT_EQ(SRect::GetPointsBounds(points.data(), 0), SRect{});
}

TEST(SRectTest, GetCenterRoundsTowardMinusInfinity) {
  struct Case {
    SRect r;
    SPoint center;
  };
  const Case cases[] = {
      {{-3, 0, 0, 1}, {-2, 0}},
      {{0, 0, 3, 3}, {1, 1}},
      {{-5, -5, 0, 0}, {-3, -3}},
      {{2147483600, 0, 2147483646, 2}, {2147483623, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r.GetCenter(), c.center);
}

TEST(SRectTest, MovingAndResizingEdges) {
  SRect r{1, 2, 5, 8};
  r.Offset(10, -2);
  EXPECT_EQ(r, (SRect{11, 0, 15, 6}));
  r.Inflate(1, 2);
  EXPECT_EQ(r, (SRect{10, -2, 16, 8}));
  r.Deflate(3, 1);
  EXPECT_EQ(r, (SRect{13, -1, 13, 7}));
  r.Scale(-2);
  EXPECT_EQ(r, (SRect{-26, 2, -26, -14}));
  r.Normalize();
  EXPECT_EQ(r, (SRect{-26, -14, -26, 2}));
}

TEST(SRectTest, UnionTreatsEmptyRectanglesAsNothing) {
  SRect empty{};
  empty.Union({1, 1, 2, 2});
  EXPECT_EQ(empty, (SRect{1, 1, 2, 2}));

  SRect r{1, 1, 2, 2};
  r.Union({5, 5, 5, 9});  // zero width: empty
  EXPECT_EQ(r, (SRect{1, 1, 2, 2}));
  r.Union({-1, 0, 1, 4});
  EXPECT_EQ(r, (SRect{-1, 0, 2, 4}));
}

TEST(SRectTest, IncludeGrowsOnlyTheEdgeThePointPasses) {
  struct Case {
    SRect before;
    SPoint p;
    SRect after;
  };
  const Case cases[] = {
      {{0, 0, 5, 5}, {5, 5}, {0, 0, 6, 6}},
      {{0, 0, 5, 5}, {4, 4}, {0, 0, 5, 5}},
      {{0, 0, 5, 5}, {-2, 7}, {-2, 0, 5, 8}},
      {{3, 3, 3, 3}, {7, -1}, {7, -1, 8, 0}},
  };
  for (const Case& c : cases) {
    SRect r = c.before;
    r.Include(c.p);
    EXPECT_EQ(r, c.after);
  }
}

TEST(SRectTest, IntersectKeepsCommonPartOrClears) {
  SRect r{0, 0, 10, 10};
  EXPECT_EQ(r.Intersect({5, -3, 20, 4}), 1);
  EXPECT_EQ(r, (SRect{5, 0, 10, 4}));

  SRect disjoint{0, 0, 2, 2};
  EXPECT_EQ(disjoint.Intersect({2, 0, 4, 2}), 0);  // touching edges share no pixel
  EXPECT_EQ(disjoint, SRect{});

  SRect moved{0, 0, 10, 10};
  EXPECT_EQ(moved.IntersectOffset({10, 10, 14, 12}, 8, 9), 1);
  EXPECT_EQ(moved, (SRect{2, 1, 6, 3}));
}

TEST(SRectTest, CornersByIndex) {
  SRect r{1, 2, 3, 4};
  const SPoint expected[] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.GetCorner(i), expected[i]);
  EXPECT_EQ(r.GetCorner(4), SPoint{});
  EXPECT_EQ(r.GetCorner(-1), SPoint{});

  r.SetCorner({9, 8}, 1);
  EXPECT_EQ(r, (SRect{1, 8, 9, 4}));
  r.SetCorner({0, 0}, 3);
  EXPECT_EQ(r, (SRect{0, 8, 9, 0}));
  r.SetCorner({7, 7}, 5);
  EXPECT_EQ(r, (SRect{0, 8, 9, 0}));
}

TEST(SRectTest, FitAspectCentresLargestFittingRectangle) {
  struct Case {
    SRect shape;
    SRect bounds;
    SRect fit;
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {{0, 0, 100, 200}, {0, 0, 100, 100}, {25, 0, 75, 100}},
      {{0, 0, 50, 30}, {10, 20, 60, 50}, {10, 20, 60, 50}},  // same size: the bounds
      {{0, 0, 4, 3}, {0, 0, 100, 50}, {16, 0, 83, 50}},      // 66.67 rounds to 67
      {{0, 0, 2, 1}, {0, 0, 5, 100}, {0, 48, 5, 51}},        // 2.5 rounds away to 3
      {{0, 0, 1000, 1}, {0, 0, 10, 10}, {0, 4, 10, 5}},      // height 0.01 kept at 1
      {{0, 0, 3, 5}, {-10, -10, 20, 20}, {-4, -10, 14, 20}},
      {{0, 0, 8, 8}, {4, 4, 4, 9}, {0, 0, 0, 0}},  // zero-width bounds
  };
  for (const Case& c : cases) {
    SRect r{99, 99, 99, 99};
    r.FitAspect(c.shape, c.bounds);
    EXPECT_EQ(r, c.fit) << c.shape.GetWidth() << "x" << c.shape.GetHeight() << " into " << c.bounds.GetWidth()
                        << "x" << c.bounds.GetHeight();
  }
}
