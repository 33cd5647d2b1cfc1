#include "vector/SBezierPiece.h"

#include <cmath>
#include <limits>

#include "appcore/SRectD.h"
#include "appcore/geometry/PlaneGeometry.h"
#include "vector/BezierSegment.h"

namespace Quivane {

namespace {

constexpr double kFlatness = 0.1;

// Rounds outward into the 32-bit range, saturating far coordinates.
int32_t Saturate(double v) {
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max() - 1;
  return static_cast<int32_t>(std::fmin(std::fmax(v, kLow), kHigh));
}

bool Finite(SPointD p) { return std::isfinite(p.x) && std::isfinite(p.y); }

SRect PieceBounds(const SBezierPiece& piece, bool cubic) {
  if (!Finite(piece.p0) || !Finite(piece.p1) || !Finite(piece.p3) || (cubic && !Finite(piece.p2)))
    return SRect{};
  SRectD box = SRectD::FromPoints(piece.p0, piece.p3);
  box.Include(piece.p1);
  if (cubic) box.Include(piece.p2);
  return SBezierPiece::EnclosingBounds(box);
}

double SquaredDistance(SPointD a, SPointD b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

SBezierPiece SBezierPiece::Make(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t0, double t1,
                                bool cubic, int32_t depth) {
  SBezierPiece piece{p0, p1, p2, p3, t0, t1, SRect{}, 0, depth};
  piece.bounds = PieceBounds(piece, cubic);
  const bool flat =
      DistanceToSegment2D(p0, p3, p1) < kFlatness && (!cubic || DistanceToSegment2D(p0, p3, p2) < kFlatness);
  piece.flat = flat ? 1 : 0;
  return piece;
}

SRect SBezierPiece::EnclosingBounds(const SRectD& box) {
  if (!Finite(box.leftTop) || !Finite(box.rightBottom)) return SRect{};
  SRect bounds{Saturate(std::floor(box.leftTop.x)), Saturate(std::floor(box.leftTop.y)),
               Saturate(std::ceil(box.rightBottom.x)), Saturate(std::ceil(box.rightBottom.y))};
  if (bounds.right <= bounds.left) bounds.right = bounds.left + 1;
  if (bounds.bottom <= bounds.top) bounds.bottom = bounds.top + 1;
  return bounds;
}

double SBezierPiece::ParameterOf(SPointD x, bool cubic) const {
  double t[3];
  double values[3];
  const bool alongX = std::fabs(p3.x - p0.x) > std::fabs(p3.y - p0.y);
  int32_t count;
  if (cubic) {
    count = alongX ? CubicBezierCrossX(p0, p1, p2, p3, x.x, t, values)
                   : CubicBezierCrossY(p0, p1, p2, p3, x.y, t, values);
  } else {
    count =
        alongX ? QuadBezierCrossX(p0, p1, p3, x.x, t, values) : QuadBezierCrossY(p0, p1, p3, x.y, t, values);
  }
  double local;
  if (count > 0) {
    local = t[0];
  } else {
    local = SquaredDistance(x, p3) > SquaredDistance(x, p0) ? 0.0 : 1.0;
  }
  return t0 + (t1 - t0) * local;
}

void SBezierPiece::Halve(bool cubic, std::vector<SBezierPiece>& list) const {
  const double middle = (t0 + t1) / 2;
  if (cubic) {
    const SCubicBezierSplit s = CubicBezierSplit(p0, p1, p2, p3, 0.5);
    list.push_back(Make(p0, s.a, s.b, s.split, t0, middle, true, depth + 1));
    list.push_back(Make(s.split, s.c, s.d, p3, middle, t1, true, depth + 1));
  } else {
    const SQuadBezierSplit s = QuadBezierSplit(p0, p1, p3, 0.5);
    list.push_back(Make(p0, s.left, s.left, s.split, t0, middle, false, depth + 1));
    list.push_back(Make(s.split, s.right, s.right, p3, middle, t1, false, depth + 1));
  }
}

}  // namespace Quivane
