#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "CurveReference.h"
#include "DenseCrossings.h"
#include "vector/BezierIntersection.h"
#include "vector/BezierSegment.h"

namespace Quivane {
namespace {

// Hits closer than this are one crossing reported by two adjacent pieces.
constexpr double kSameHit = 0.3;

std::vector<SCurveHit> Distinct(const std::vector<SCurveHit>& hits) {
  std::vector<SCurveHit> distinct;
  for (const SCurveHit& hit : hits) {
    bool seen = false;
    for (const SCurveHit& d : distinct) seen = seen || Distance(d.point, hit.point) < kSameHit;
    if (!seen) distinct.push_back(hit);
  }
  return distinct;
}

// Crossings at a shallower angle are left out: two chords, each up to the flatness 0.1 off
// their curves, meet up to 0.2 / sin apart from the true crossing.
constexpr double kLeastSine = 0.8;

// A pair is usable when every reference crossing is clean: not near a tangency or an end,
// and apart from the others.
bool Clean(const std::vector<SDenseCrossing>& crossings) {
  for (size_t i = 0; i < crossings.size(); ++i) {
    const SDenseCrossing& c = crossings[i];
    if (c.sine < kLeastSine || c.t1 < 0.02 || c.t1 > 0.98 || c.t2 < 0.02 || c.t2 > 0.98) return false;
    for (size_t j = 0; j < i; ++j) {
      if (Distance(crossings[j].point, c.point) < 2) return false;
    }
  }
  return true;
}

enum class Kind { QuadQuad, CubicCubic, QuadLine, CubicLine };

struct IntersectionCase {
  Kind kind;
  const char* name;
};

class BezierIntersectionRandom : public testing::TestWithParam<IntersectionCase> {};

TEST_P(BezierIntersectionRandom, HitsMatchADenseSamplingReference) {
  const Kind kind = GetParam().kind;
  std::mt19937_64 random(1000 + static_cast<int>(kind));
  std::uniform_real_distribution<double> coordinate(0, 100);
  const auto point = [&] { return SPointD{coordinate(random), coordinate(random)}; };
  const bool cubic = kind == Kind::CubicCubic || kind == Kind::CubicLine;
  const bool line = kind == Kind::QuadLine || kind == Kind::CubicLine;
  int pairs = 0;
  int crossings = 0;
  while (pairs < 1000) {
    std::vector<SPointD> a{point(), point(), point()};
    std::vector<SPointD> b{point(), point(), point()};
    if (cubic) {
      a.push_back(point());
      b.push_back(point());
    }
    if (line) b = {b.front(), b.back()};
    const CurveFunction onA = [&](double t) { return DeCasteljau(a, t); };
    const CurveFunction onB = [&](double t) { return DeCasteljau(b, t); };
    const auto reference = DenseCrossings(onA, onB, 400);
    if (!Clean(reference) || NearMiss(onA, onB, 200, reference, 0.5, 3)) continue;
    ++pairs;
    std::vector<SCurveHit> hits;
    int32_t result = 0;
    switch (kind) {
      case Kind::QuadQuad:
        result = IntersectQuadQuad(a[0], a[1], a[2], b[0], b[1], b[2], hits);
        break;
      case Kind::CubicCubic:
        result = IntersectCubicCubic(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], hits);
        break;
      case Kind::QuadLine:
        result = IntersectQuadLine(a[0], a[1], a[2], b[0], b[1], hits);
        break;
      case Kind::CubicLine:
        result = IntersectCubicLine(a[0], a[1], a[2], a[3], b[0], b[1], hits);
        break;
    }
    EXPECT_EQ(result, hits.empty() ? 0 : 1);
    const std::vector<SCurveHit> distinct = Distinct(hits);
    ASSERT_EQ(distinct.size(), reference.size()) << "pair " << pairs;
    crossings += static_cast<int>(reference.size());
    for (const SCurveHit& hit : hits) {
      double nearest = std::numeric_limits<double>::max();
      for (const SDenseCrossing& r : reference) nearest = std::min(nearest, Distance(r.point, hit.point));
      EXPECT_LT(nearest, 0.15);
      EXPECT_LT(Distance(DeCasteljau(a, hit.t1), hit.point), 0.2);
      if (line) {
        // On a line the crossing is the line's own point at its parameter.
        const SPointD on{b[0].x + (b[1].x - b[0].x) * hit.t2, b[0].y + (b[1].y - b[0].y) * hit.t2};
        EXPECT_NEAR(on.x, hit.point.x, 1e-9);
        EXPECT_NEAR(on.y, hit.point.y, 1e-9);
      } else {
        EXPECT_LT(Distance(DeCasteljau(b, hit.t2), hit.point), 0.2);
      }
    }
  }
  EXPECT_GT(crossings, 100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BezierIntersectionRandom,
                         testing::Values(IntersectionCase{Kind::QuadQuad, "QuadQuad"},
                                         IntersectionCase{Kind::CubicCubic, "CubicCubic"},
                                         IntersectionCase{Kind::QuadLine, "QuadLine"},
                                         IntersectionCase{Kind::CubicLine, "CubicLine"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BezierIntersectionTest, StraightQuadraticsAreOneFlatPieceAndCrossOnce) {
  std::vector<SBezierPiece> pieces;
  SplitQuadBezierMonotone({0, 0}, {5, 5}, {10, 10}, pieces);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].flat, 1);
  std::vector<SCurveHit> hits;
  ASSERT_EQ(IntersectQuadQuad({0, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}, {10, 0}, hits), 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].point.x, 5, 1e-12);
  EXPECT_NEAR(hits[0].t1, 0.5, 1e-12);
  EXPECT_NEAR(hits[0].t2, 0.5, 1e-12);
}

TEST(BezierIntersectionTest, MonotoneSplitsGiveContiguousRangesLeftFirst) {
  std::vector<SBezierPiece> pieces;
  // S shape in x: two x extrema, three x-monotone parts; no y extremum.
  SplitCubicBezierMonotone({0, 0}, {30, 10}, {-20, 20}, {10, 30}, pieces);
  ASSERT_EQ(pieces.size(), 3u);
  double t = 0;
  for (const SBezierPiece& piece : pieces) {
    EXPECT_EQ(piece.t0, t);
    EXPECT_LT(piece.t0, piece.t1);
    t = piece.t1;
    // Each piece lies on the segment over its range.
    const std::vector<SPointD> whole{{0, 0}, {30, 10}, {-20, 20}, {10, 30}};
    const SPointD start = DeCasteljau(whole, piece.t0);
    EXPECT_NEAR(piece.p0.x, start.x, 1e-9);
    EXPECT_NEAR(piece.p0.y, start.y, 1e-9);
    EXPECT_GE(piece.bounds.right - piece.bounds.left, 1);
    EXPECT_GE(piece.bounds.bottom - piece.bounds.top, 1);
  }
  EXPECT_EQ(t, 1.0);
  // A quadratic arch: split at its x extremum... none; at its y extremum 0.5.
  pieces.clear();
  SplitQuadBezierMonotone({0, 0}, {5, 10}, {10, 0}, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[0].t1, 0.5);
  EXPECT_DOUBLE_EQ(pieces[1].t0, 0.5);
}

TEST(BezierIntersectionTest, OverlappingCollinearSegmentsReportTheOverlapEnds) {
  std::vector<SCurveHit> hits;
  ASSERT_EQ(IntersectQuadLine({0, 0}, {5, 0}, {10, 0}, {4, 0}, {20, 0}, hits), 1);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].point, (SPointD{10, 0}));
  EXPECT_EQ(hits[1].point, (SPointD{4, 0}));
  EXPECT_NEAR(hits[1].t2, 0.0, 1e-15);
}

TEST(BezierIntersectionTest, ACommonEndIsFoundWhereTheBoundsOverlap) {
  std::vector<SCurveHit> hits;
  // The integer bounds of both pieces hold the common end (10, 10), so they overlap.
  ASSERT_EQ(IntersectQuadQuad({0, 0}, {5, 5}, {10, 10}, {10, 10}, {15, 5}, {20, 0}, hits), 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].point, (SPointD{10, 10}));
  EXPECT_EQ(hits[0].t1, 1.0);
  EXPECT_EQ(hits[0].t2, 0.0);
  // Bounds that only share the edge x = 10 are never compared.
  hits.clear();
  EXPECT_EQ(IntersectQuadQuad({0, 0}, {5, 5}, {9.5, 9.5}, {10, 9.5}, {15, 5}, {20, 0}, hits), 0);
}

// A coordinate that is not finite never becomes flat; the search must end anyway with no
// hit for such pieces, and still find the crossings of the finite pieces.
TEST(BezierIntersectionTest, NonFinitePointsEndWithoutHits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const SPointD bad :
       {SPointD{inf, 0}, SPointD{nan, 5}, SPointD{-inf, inf}, SPointD{1e300, -1e300}, SPointD{1e12, 3e11}}) {
    std::vector<SCurveHit> hits;
    IntersectCubicCubic({0, 0}, bad, {10, 10}, {20, 0}, {0, 10}, {10, 0}, {10, 20}, {20, 10}, hits);
    IntersectCubicLine({0, 0}, bad, {10, 10}, {20, 0}, {0, 5}, {20, 5}, hits);
    IntersectQuadQuad({0, 0}, bad, {20, 0}, {0, 10}, {10, -10}, {20, 10}, hits);
    for (const SCurveHit& hit : hits) {
      EXPECT_TRUE(std::isfinite(hit.point.x) && std::isfinite(hit.point.y));
    }
  }
}

}  // namespace
}  // namespace Quivane
