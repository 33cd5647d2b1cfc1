#include "vector/QVSplinePieceList.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "appcore/geometry/PlaneGeometry.h"
#include "vector/BezierIntersection.h"
#include "vector/SBezierPiece.h"

namespace Quivane {

namespace {

constexpr double kFlatness = 0.1;
// Solving keeps one of two roots closer than this (a crossing on the node where the two
// quadratics meet is found by both), and the kept one may lie this far outside the piece
// that asks for it.
constexpr double kRootSlack = 1e-8;

double SquaredDistance(SPointD a, SPointD b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool BoxesOverlap(const SRectD& a, const SRectD& b) {
  return b.rightBottom.x > a.leftTop.x && b.leftTop.x < a.rightBottom.x && b.rightBottom.y > a.leftTop.y &&
         b.leftTop.y < a.rightBottom.y;
}

double LineParameter(SPointD l0, SPointD l1, SPointD p) {
  if (std::fabs(l1.x - l0.x) > std::fabs(l1.y - l0.y)) return (p.x - l0.x) / (l1.x - l0.x);
  return (p.y - l0.y) / (l1.y - l0.y);
}

}  // namespace

QVSplinePieceList::QVSplinePieceList(const SSplineWindow& window) : window_(window) {
  const SPointD& p2 = window_.p[2];
  const SPointD& p3 = window_.p[3];
  std::set<double> extremes;
  for (const bool x : {true, false}) {
    double c[6];
    for (int i = 0; i < 6; ++i) c[i] = x ? window_.p[i].x : window_.p[i].y;
    double found[2];
    const int32_t count = QVSplineSegment::ExtremeParameters(c, found);
    extremes.insert(found, found + count);
  }
  // The join of the two quadratic pieces is a cut too: within one quadratic the distance
  // from the chord is largest at the middle parameter, so the midpoint test of flatness is
  // exact; across the join a piece can bend both ways with its middle on the chord.
  extremes.insert(0.5);
  nodes_.push_back(SSplineNode{p2, 0.0, 0, 0});
  for (const double e : extremes) {
    const SPointD point = QVSplineSegment::PointAt(window_, e);
    SSplineNode& previous = nodes_.back();
    previous.flat = IsFlat(previous.point, point, previous.t, e) ? 1 : 0;
    nodes_.push_back(SSplineNode{point, e, IsFlat(point, p3, e, 1.0) ? 1 : 0, 0});
  }
  nodes_.push_back(SSplineNode{p3, 1.0, 1, 0});
}

bool QVSplinePieceList::IsFlat(SPointD a, SPointD b, double ta, double tb) const {
  return DistanceToSegment2D(a, b, QVSplineSegment::PointAt(window_, (ta + tb) / 2)) < kFlatness;
}

void QVSplinePieceList::SplitPiece(size_t index) {
  ++splits_;
  SSplineNode& a = nodes_[index];
  const SSplineNode& b = nodes_[index + 1];
  const double m = (a.t + b.t) / 2;
  const SPointD point = QVSplineSegment::PointAt(window_, m);
  const int32_t depth = a.depth + 1;
  const SSplineNode middle{point, m, IsFlat(point, b.point, m, b.t) ? 1 : 0, depth};
  a.flat = IsFlat(point, a.point, a.t, m) ? 1 : 0;
  a.depth = depth;
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index) + 1, middle);
}

double QVSplinePieceList::ParameterOf(SPointD p, const SSplineNode& a, const SSplineNode& b) const {
  // Solved along the piece's own longer axis: the piece is monotone, so that coordinate
  // changes fastest along it and pins the parameter best.
  double others[4];
  double t[4];
  const int32_t count = std::fabs(b.point.x - a.point.x) > std::fabs(b.point.y - a.point.y)
                            ? QVSplineSegment::SolveX(window_, p.x, others, t)
                            : QVSplineSegment::SolveY(window_, p.y, others, t);
  // The root inside the piece, else the one nearest to it within the slack, moved onto it.
  double nearest = 0.0;
  double gap = kRootSlack;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    const double outside = std::max({a.t - t[i], t[i] - b.t, 0.0});
    if (found ? outside < gap : outside <= gap) {
      nearest = std::clamp(t[i], a.t, b.t);
      gap = outside;
      found = true;
    }
  }
  if (found) return nearest;
  return SquaredDistance(p, window_.p[3]) > SquaredDistance(p, window_.p[2]) ? 0.0 : 1.0;
}

bool QVSplinePieceList::IntersectLine(SPointD l0, SPointD l1, std::vector<SCurveCrossing>& crossings) {
  const size_t before = crossings.size();
  while (nodes_.size() >= 2) {
    const SSplineNode& a = nodes_[0];
    const SSplineNode& b = nodes_[1];
    if (a.flat) {
      SPointD points[4];
      const int32_t count = SegmentIntersectionPoints2D(a.point, b.point, l0, l1, points);
      for (int32_t i = 0; i < count; ++i) {
        crossings.push_back(
            SCurveCrossing{points[i], ParameterOf(points[i], a, b), LineParameter(l0, l1, points[i])});
      }
      nodes_.erase(nodes_.begin());
    } else if (Exhausted(0)) {
      nodes_.erase(nodes_.begin());
    } else {
      SplitPiece(0);
    }
  }
  return crossings.size() > before;
}

bool QVSplinePieceList::IntersectSpline(QVSplinePieceList& other, std::vector<SCurveCrossing>& crossings) {
  const size_t before = crossings.size();
  std::vector<SSplineNode>& lb = other.nodes_;
  while (nodes_.size() >= 2) {
    const SRectD boxA = SRectD::FromPoints(nodes_[0].point, nodes_[1].point);
    bool split = false;
    for (size_t j = 0; j + 1 < lb.size(); ++j) {
      if (!BoxesOverlap(boxA, SRectD::FromPoints(lb[j].point, lb[j + 1].point))) continue;
      const SSplineNode& a = nodes_[0];
      const SSplineNode& a1 = nodes_[1];
      if (a.flat && lb[j].flat) {
        SPointD points[4];
        const int32_t count =
            SegmentIntersectionPoints2D(a.point, a1.point, lb[j].point, lb[j + 1].point, points);
        for (int32_t i = 0; i < count; ++i) {
          crossings.push_back(SCurveCrossing{points[i], ParameterOf(points[i], a, a1),
                                             other.ParameterOf(points[i], lb[j], lb[j + 1])});
        }
        continue;
      }
      // A pair that is still not flat at the depth limit has no crossing.
      if (Exhausted(0) || other.Exhausted(j)) continue;
      if (!lb[j].flat) other.SplitPiece(j);
      if (!nodes_[0].flat) SplitPiece(0);
      split = true;
      break;
    }
    if (!split) nodes_.erase(nodes_.begin());
  }
  return crossings.size() > before;
}

bool QVSplinePieceList::IntersectBezier(SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                                        std::vector<SCurveCrossing>& crossings) {
  const size_t before = crossings.size();
  std::vector<SBezierPiece> lb;
  SplitCubicBezierMonotone(p0, p1, p2, p3, lb);
  int32_t halvings = 0;
  while (nodes_.size() >= 2) {
    const SRect boxA = SBezierPiece::EnclosingBounds(SRectD::FromPoints(nodes_[0].point, nodes_[1].point));
    bool split = false;
    for (size_t j = 0; j < lb.size(); ++j) {
      const SBezierPiece b = lb[j];
      if (!SBezierPiece::BoundsOverlap(boxA, b.bounds)) continue;
      const SSplineNode& a = nodes_[0];
      const SSplineNode& a1 = nodes_[1];
      if (a.flat && b.flat) {
        SPointD points[4];
        const int32_t count = SegmentIntersectionPoints2D(a.point, a1.point, b.p0, b.p3, points);
        for (int32_t i = 0; i < count; ++i) {
          crossings.push_back(
              SCurveCrossing{points[i], ParameterOf(points[i], a, a1), b.ParameterOf(points[i], true)});
        }
        continue;
      }
      if (Exhausted(0) ||
          (!b.flat && (b.depth >= SBezierPiece::kMaxDepth || halvings >= SBezierPiece::kMaxHalvings))) {
        continue;
      }
      if (!b.flat) {
        // The halves take the piece's place in the list.
        std::vector<SBezierPiece> halves;
        b.Halve(true, halves);
        ++halvings;
        lb[j] = halves[0];
        lb.insert(lb.begin() + static_cast<std::ptrdiff_t>(j) + 1, halves[1]);
      }
      if (!a.flat) SplitPiece(0);
      split = true;
      break;
    }
    if (!split) nodes_.erase(nodes_.begin());
  }
  return crossings.size() > before;
}

}  // namespace Quivane
