#include <gtest/gtest.h>

#include "appcore/SRectD.h"

using Quivane::SPoint;
using Quivane::SPointD;
using Quivane::SRect;
using Quivane::SRectD;

TEST(SRectDTest, BuiltRectanglesReachJustBeyondThePoints) {
  const SRectD r = SRectD::FromPoints({3.0, -1.0}, {1.0, 2.0});
  EXPECT_DOUBLE_EQ(r.leftTop.x, 1.0);
  EXPECT_DOUBLE_EQ(r.leftTop.y, -1.0);
  EXPECT_EQ(r.rightBottom.x, 3.0 + 1e-8);
  EXPECT_EQ(r.rightBottom.y, 2.0 + 1e-8);

  const SPointD points[] = {{0.5, 4.0}, {-2.0, 1.0}, {3.0, 0.25}};
  const SRectD b = SRectD::GetPointsBounds(points, 3);
  EXPECT_EQ(b, (SRectD{{-2.0, 0.25}, {3.0 + 1e-8, 4.0 + 1e-8}}));
  EXPECT_EQ(SRectD::GetPointsBounds(points, 0), SRectD{});
  EXPECT_FALSE(SRectD::FromPoints({1.0, 1.0}, {1.0, 1.0}).IsEmpty());
}

TEST(SRectDTest, IsEqualToleratesTheEdgeInclusive) {
  const SRectD r{{0.0, 0.0}, {1.0, 1.0}};
  EXPECT_TRUE(r.IsEqual({{0.0, 0.0}, {1.0, 1.0 + 0.5e-8}}));
  EXPECT_TRUE(r.IsEqual({{-0.5e-8, 0.0}, {1.0, 1.0}}));
  EXPECT_FALSE(r.IsEqual({{0.0, 0.0}, {1.0 + 2e-8, 1.0}}));
  EXPECT_FALSE(r.IsEqual({{0.0, -1e-6}, {1.0, 1.0}}));
}

TEST(SRectDTest, MidpointOffsetInflateScale) {
  SRectD r{{1.0, 2.0}, {3.0, 6.0}};
  EXPECT_EQ(r.Midpoint(), (SPointD{2.0, 4.0}));
  r.Offset(0.5, -1.0);
  EXPECT_EQ(r, (SRectD{{1.5, 1.0}, {3.5, 5.0}}));
  r.Inflate(0.5, 1.0);
  EXPECT_EQ(r, (SRectD{{1.0, 0.0}, {4.0, 6.0}}));
  r.Scale(0.5);
  EXPECT_EQ(r, (SRectD{{0.5, 0.0}, {2.0, 3.0}}));
}

TEST(SRectDTest, UnionAndIncludeFollowTheIntegerRules) {
  SRectD r{};
  r.Union({{1.0, 1.0}, {2.0, 2.0}});
  EXPECT_EQ(r, (SRectD{{1.0, 1.0}, {2.0, 2.0}}));
  r.Union({{5.0, 5.0}, {5.0, 9.0}});
  EXPECT_EQ(r, (SRectD{{1.0, 1.0}, {2.0, 2.0}}));
  r.Union({{0.0, 1.5}, {1.5, 3.0}});
  EXPECT_EQ(r, (SRectD{{0.0, 1.0}, {2.0, 3.0}}));

  SRectD inc{};
  inc.Include({4.0, 5.0});
  EXPECT_EQ(inc, (SRectD{{4.0, 5.0}, {4.0 + 1e-8, 5.0 + 1e-8}}));
  inc.Include({6.0, 1.0});
  EXPECT_EQ(inc, (SRectD{{4.0, 1.0}, {6.0 + 1e-8, 5.0 + 1e-8}}));
}

TEST(SRectDTest, CornersAndEnclosingRect) {
  const SRectD r{{0.5, 0.5}, {1.2, 1.0}};
  EXPECT_EQ(r.GetCorner(1), (SPointD{1.2, 0.5}));
  EXPECT_EQ(r.GetCorner(3), (SPointD{0.5, 1.0}));
  EXPECT_EQ(r.GetCorner(7), SPointD{});
  EXPECT_EQ(r.GetEnclosingRect(), (SRect{0, 0, 2, 1}));
  EXPECT_EQ((SRectD{{-1.5, -0.2}, {-0.5, 3.0}}).GetEnclosingRect(), (SRect{-2, -1, 0, 3}));
  EXPECT_EQ((SRectD{{2.0, 0.0}, {1.0, 3.0}}).GetEnclosingRect(), SRect{});
}

TEST(SRectDTest, PointConversionTruncatesTowardZero) {
  EXPECT_EQ((SPointD{2.9, -2.9}).ToPoint(), (SPoint{2, -2}));
  EXPECT_EQ((SPointD{-0.5, 0.5}).ToPoint(), (SPoint{0, 0}));
}
