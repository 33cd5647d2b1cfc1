#include <gtest/gtest.h>

#include <cmath>

#include "ExactElimination.h"
#include "appcore/geometry/ProjectiveTransform.h"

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

TEST(ProjectiveTransformTest, CoefficientsMatchExactEliminationRoundedToTheGrid) {
  int quads = 0;
  for (const SExactCase& c : RunExactElimination()) {
    if (c.kind != "quad") continue;
    ASSERT_EQ(c.numbers.size(), 24u);
    STransformCorners corners;
    for (int i = 0; i < 4; ++i) {
      corners.destination[i] = {c.numbers[2 * i], c.numbers[2 * i + 1]};
      corners.source[i] = {c.numbers[8 + 2 * i], c.numbers[9 + 2 * i]};
    }
    SProjectiveTransform t;
    ASSERT_EQ(SolveProjectiveTransform(corners, t), 1);
    const double solved[8] = {t.a, t.b, t.c, t.d, t.e, t.f, t.g, t.h};
    for (int i = 0; i < 8; ++i) {
      // A value within rounding error of a grid midpoint may round to the neighbouring step.
      const double step = (i == 2 || i == 5) ? 1e-6 : 1e-10;
      const double expected = c.numbers[16 + i];
      EXPECT_LE(std::fabs(solved[i] - expected), step * 1.001 + std::fabs(expected) * 1e-15)
          << quads << ":" << i;
    }
    for (int i = 0; i < 4; ++i) {
      const SPointD mapped = t.Map(corners.destination[i]);
      EXPECT_NEAR(mapped.x, corners.source[i].x, 1e-5);
      EXPECT_NEAR(mapped.y, corners.source[i].y, 1e-5);
    }
    ++quads;
  }
  EXPECT_GT(quads, 0);
}

TEST(ProjectiveTransformTest, TranslationsKeepSixDecimals) {
  const double dy = 12.3456789;
  const auto corners =
      Corners({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, dy}, {10, dy}, {10, 10 + dy}, {0, 10 + dy}});
  SProjectiveTransform t;
  ASSERT_EQ(SolveProjectiveTransform(corners, t), 1);
  EXPECT_EQ(t.f, 12.345679);
}

TEST(ProjectiveTransformTest, AConcaveImageIsAccepted) {
  const auto corners = Corners({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {3, 3}, {0, 10}});
  SProjectiveTransform t;
  ASSERT_EQ(SolveProjectiveTransform(corners, t), 1);
  const SPointD corner = t.Map({10, 10});
  EXPECT_NEAR(corner.x, 3, 1e-5);
  EXPECT_NEAR(corner.y, 3, 1e-5);
}

TEST(ProjectiveTransformTest, PointsOnTheHorizonAreRefused) {
  const SProjectiveTransform t{1, 0, 0, 0, 1, 0, 0.5, 0};  // w = 0.5 x + 1
  double x = 7;
  double y = 8;
  EXPECT_EQ(MapPointProjective(t, -2, 5, x, y), 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  ASSERT_EQ(MapPointProjective(t, 2, 5, x, y), 1);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 2.5);
}

}  // namespace
}  // namespace Quivane
