#include <gtest/gtest.h>

#include "raster/warp/ProjectiveTransform.h"

namespace Quivane {
namespace {

STransformCorners Corners(std::initializer_list<SPointD> destination, std::initializer_list<SPointD> source) {
  STransformCorners corners;
  std::copy(destination.begin(), destination.end(), corners.destination);
  std::copy(source.begin(), source.end(), corners.source);
  return corners;
}

TEST(ProjectiveTransformTest, IdentityCornersGiveTheIdentityExactly) {
  const auto corners = Corners({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, {{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  SProjectiveTransform t{9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(SolveProjectiveTransform(corners, t), 1);
  EXPECT_EQ(t.a, 1.0);
  EXPECT_EQ(t.b, 0.0);
  EXPECT_EQ(t.c, 0.0);
  EXPECT_EQ(t.d, 0.0);
  EXPECT_EQ(t.e, 1.0);
  EXPECT_EQ(t.f, 0.0);
  EXPECT_EQ(t.g, 0.0);
  EXPECT_EQ(t.h, 0.0);
}

TEST(ProjectiveTransformTest, AKnownHomographyIsRecoveredFromItsCorners) {
  const SProjectiveTransform known{1.2, 0.1, 5.25, -0.05, 0.9, 3.5, 0.001, 0.002};
  const SPointD destination[4] = {{0, 0}, {100, 10}, {90, 80}, {5, 70}};
  STransformCorners corners;
  for (int i = 0; i < 4; ++i) {
    corners.destination[i] = destination[i];
    corners.source[i] = known.Map(destination[i]);
  }
  SProjectiveTransform solved;
  ASSERT_EQ(SolveProjectiveTransform(corners, solved), 1);
  EXPECT_NEAR(solved.a, 1.2, 1e-9);
  EXPECT_NEAR(solved.c, 5.25, 1e-6);
  EXPECT_NEAR(solved.h, 0.002, 1e-9);
  const SPointD inside = solved.Map({50, 40});
  const SPointD expected = known.Map({50, 40});
  EXPECT_NEAR(inside.x, expected.x, 1e-4);
  EXPECT_NEAR(inside.y, expected.y, 1e-4);
}

TEST(ProjectiveTransformTest, OffsetsAreRoundedToMillionths) {
  const double dx = 0.12345678;
  const auto corners =
      Corners({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{dx, 0}, {10 + dx, 0}, {10 + dx, 10}, {dx, 10}});
  SProjectiveTransform t;
  ASSERT_EQ(SolveProjectiveTransform(corners, t), 1);
  EXPECT_DOUBLE_EQ(t.c, 0.123457);
  EXPECT_DOUBLE_EQ(t.a, 1.0);
}

TEST(ProjectiveTransformTest, CrossedOrDegenerateQuadrilateralsAreRefused) {
  const SProjectiveTransform untouched{2, 3, 4, 5, 6, 7, 8, 9};
  for (const auto& destination : {std::initializer_list<SPointD>{{0, 0}, {10, 10}, {10, 0}, {0, 10}},
                                  std::initializer_list<SPointD>{{0, 0}, {10, 0}, {20, 0}, {0, 10}},
                                  std::initializer_list<SPointD>{{0, 0}, {10, 0}, {2, 2}, {0, 10}}}) {
    SProjectiveTransform t = untouched;
    EXPECT_EQ(SolveProjectiveTransform(Corners(destination, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), t), 0);
    EXPECT_EQ(t.a, 2.0);
    EXPECT_EQ(t.h, 9.0);
  }
}

}  // namespace
}  // namespace Quivane
