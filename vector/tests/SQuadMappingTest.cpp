#include <gtest/gtest.h>

#include <random>

#include "vector/SQuadMapping.h"

namespace Quivane {
namespace {

SQuadMapping Mapping(std::initializer_list<SPointD> source, std::initializer_list<SPointD> destination) {
  SQuadMapping mapping;
  std::copy(source.begin(), source.end(), mapping.source);
  std::copy(destination.begin(), destination.end(), mapping.destination);
  return mapping;
}

TEST(SQuadMappingTest, IdenticalQuadsGiveTheIdentity) {
  const SQuadMapping mapping =
      Mapping({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, {{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  SProjectiveTransform t;
  ASSERT_EQ(mapping.GetTransform(t), 1);
  EXPECT_EQ(t.a, 1.0);
  EXPECT_EQ(t.e, 1.0);
  for (double v : {t.b, t.c, t.d, t.f, t.g, t.h}) EXPECT_EQ(v, 0.0);
  SPointD out;
  ASSERT_EQ(mapping.MapPoint({13.5, 7.25}, out), 1);
  EXPECT_EQ(out, (SPointD{13.5, 7.25}));
}

TEST(SQuadMappingTest, RandomConvexQuadsMapCornerToCornerAndSwapInverts) {
  std::mt19937_64 random(125);
  std::uniform_real_distribution<double> jitter(-8, 8);
  for (int i = 0; i < 200; ++i) {
    SQuadMapping mapping;
    const SPointD box[4] = {{0, 0}, {60, 0}, {60, 50}, {0, 50}};
    for (int k = 0; k < 4; ++k) {
      mapping.source[k] = {box[k].x + jitter(random), box[k].y + jitter(random)};
      // The coefficient grid (1e-10) moves corners of strong perspective by more than
      // 1e-5; jitter of this size keeps them within it.
      mapping.destination[k] = {box[k].x * 1.5 + jitter(random), box[k].y * 0.8 + jitter(random)};
    }
    ASSERT_EQ(mapping.IsValid(), 1);
    for (int k = 0; k < 4; ++k) {
      SPointD out;
      ASSERT_EQ(mapping.MapPoint(mapping.source[k], out), 1);
      EXPECT_NEAR(out.x, mapping.destination[k].x, 1e-5);
      EXPECT_NEAR(out.y, mapping.destination[k].y, 1e-5);
    }
    SQuadMapping inverse = mapping;
    inverse.Swap();
    SPointD there;
    SPointD back;
    ASSERT_EQ(mapping.MapPoint({30, 25}, there), 1);
    if (inverse.MapPoint(there, back) == 1) {  // the destination may be concave
      EXPECT_NEAR(back.x, 30, 1e-4);
      EXPECT_NEAR(back.y, 25, 1e-4);
    }
  }
}

TEST(SQuadMappingTest, BowTiesAndCollinearCornersHaveNoMapping) {
  const SPointD square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const auto& source : {std::initializer_list<SPointD>{{0, 0}, {10, 10}, {10, 0}, {0, 10}},
                             std::initializer_list<SPointD>{{0, 0}, {5, 0}, {10, 0}, {0, 10}}}) {
    SQuadMapping mapping = Mapping(source, {square[0], square[1], square[2], square[3]});
    EXPECT_EQ(mapping.IsValid(), 0);
    SPointD out{7, 7};
    EXPECT_EQ(mapping.MapPoint({1, 1}, out), 0);
    EXPECT_EQ(out, (SPointD{7, 7}));
  }
  // Only the source is tested: a concave destination is accepted.
  EXPECT_EQ(
      Mapping({square[0], square[1], square[2], square[3]}, {{0, 0}, {10, 0}, {3, 3}, {0, 10}}).IsValid(), 1);
}

TEST(SQuadMappingTest, MapPointFollowsChangedCornersAndRefusesTheHorizon) {
  SQuadMapping mapping = Mapping({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  mapping.destination[2] = {20, 20};
  mapping.destination[1] = {20, 0};
  mapping.destination[3] = {0, 20};
  SPointD out;
  ASSERT_EQ(mapping.MapPoint({5, 5}, out), 1);
  EXPECT_NEAR(out.x, 10, 1e-5);
  // A trapezoid narrowing to the right: its mapping has a horizon where w = 0.
  mapping = Mapping({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 3}, {10, 7}, {0, 10}});
  SProjectiveTransform t;
  ASSERT_EQ(mapping.GetTransform(t), 1);
  ASSERT_NE(t.g, 0.0);
  const double horizonX = -1 / t.g;  // w = g x + h y + 1 = 0 at y = 0 (h is 0 by symmetry)
  EXPECT_NEAR(t.h, 0.0, 1e-10);
  out = {1, 2};
  EXPECT_EQ(mapping.MapPoint({horizonX, 0}, out), 0);
  EXPECT_EQ(out, (SPointD{1, 2}));
}

TEST(SQuadMappingTest, SourceBoundsAreThePlainBox) {
  const SQuadMapping mapping = Mapping({{3, 1}, {9, -2}, {11, 6}, {-1, 4}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const SRectD bounds = mapping.GetSourceBounds();
  EXPECT_EQ(bounds.leftTop, (SPointD{-1, -2}));
  EXPECT_EQ(bounds.rightBottom, (SPointD{11, 6}));
}

}  // namespace
}  // namespace Quivane
