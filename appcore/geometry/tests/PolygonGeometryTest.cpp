#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "appcore/geometry/PolygonGeometry.h"

namespace Quivane {
namespace {

TEST(PolygonGeometryTest, PointInPolygonNeedsAWindingOfOne) {
  const std::vector<SPointD> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<SPointD> reversed(square.rbegin(), square.rend());
  for (const auto& polygon : {square, reversed}) {
    EXPECT_TRUE(PointInPolygon({0.5, 0.5}, polygon.data(), 4));
    EXPECT_FALSE(PointInPolygon({1.5, 0.5}, polygon.data(), 4));
    EXPECT_FALSE(PointInPolygon({0.5, 1.5}, polygon.data(), 4));
  }
  EXPECT_FALSE(PointInPolygon({0.5, 0}, square.data(), 2));
  // A five-pointed star as one outline, each point joined to the second next: its centre is
  // wound around twice.
  std::vector<SPointD> star;
  for (int i = 0; i < 5; ++i) {
    const double angle = (i * 2 % 5) * 2 * M_PI / 5 + 0.1;
    star.push_back({10 * std::cos(angle), 10 * std::sin(angle)});
  }
  EXPECT_FALSE(PointInPolygon({0, 0}, star.data(), 5));
  // A point in one of the star's tips is wound around once.
  EXPECT_TRUE(PointInPolygon({8 * std::cos(0.1), 8 * std::sin(0.1)}, star.data(), 5));
}

TEST(PolygonGeometryTest, PointOnAVertexColumnIsCountedOnce) {
  // The vertical line through p passes exactly through the vertex (1, 2).
  const std::vector<SPointD> diamond{{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  EXPECT_TRUE(PointInPolygon({1, 1}, diamond.data(), 4));
  EXPECT_FALSE(PointInPolygon({1, 3}, diamond.data(), 4));
}

TEST(PolygonGeometryTest, PolygonsOverlap) {
  const std::vector<SPointD> a{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<SPointD> touching{{10, 0}, {20, 0}, {20, 10}, {10, 10}};
  const std::vector<SPointD> inner{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
  const std::vector<SPointD> tall{{4, -5}, {6, -5}, {6, 15}, {4, 15}};
  const std::vector<SPointD> wide{{-5, 4}, {15, 4}, {15, 6}, {-5, 6}};
  EXPECT_FALSE(PolygonsOverlap(a.data(), 4, touching.data(), 4));
  EXPECT_TRUE(PolygonsOverlap(a.data(), 4, inner.data(), 4));
  EXPECT_TRUE(PolygonsOverlap(inner.data(), 4, a.data(), 4));
  EXPECT_TRUE(PolygonsOverlap(tall.data(), 4, wide.data(), 4));
}

TEST(PolygonGeometryTest, NearestPointOnPolyline) {
  const std::vector<SPointD> line{{0, 0}, {10, 0}, {10, 10}};
  SPointD out;
  EXPECT_DOUBLE_EQ(NearestPointOnPolyline(line.data(), 3, {5, 3}, out), 0.25);
  EXPECT_EQ(out, (SPointD{5, 0}));
  EXPECT_DOUBLE_EQ(NearestPointOnPolyline(line.data(), 3, {12, 7}, out), 0.85);
  EXPECT_EQ(out, (SPointD{10, 7}));
  EXPECT_DOUBLE_EQ(NearestPointOnPolyline(line.data(), 3, {10, 20}, out), 1.0);
  EXPECT_EQ(NearestPointOnPolyline(line.data(), 1, {10, 20}, out), 0.0);
  EXPECT_EQ(out, (SPointD{0, 0}));
  EXPECT_DOUBLE_EQ(DistanceToPolyline(line.data(), 3, {5, 3}), 3);
  EXPECT_DOUBLE_EQ(DistanceToPolyline(line.data(), 3, {13, 7}), 3);
  EXPECT_EQ(DistanceToPolyline(line.data(), 1, {5, 3}), std::numeric_limits<double>::max());
}

}  // namespace
}  // namespace Quivane
