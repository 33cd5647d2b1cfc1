#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SRectD.h"

namespace Quivane {

// A piece of a Bezier segment between two parameters, monotone in x and y once split. A
// quadratic piece keeps its start in p0, its control point in p1 and its end in p3.
struct SBezierPiece {
  // Halving stops at this depth, and one intersection call halves at most kMaxHalvings
  // times: a piece that cannot become flat (a coordinate that is not finite, or so large
  // that halves never shrink below the flatness) would otherwise halve for ever, and the
  // depth alone still allows 2^60 pieces.
  static constexpr int32_t kMaxDepth = 60;
  static constexpr int32_t kMaxHalvings = 1 << 16;

  SPointD p0;
  SPointD p1;
  SPointD p2;
  SPointD p3;
  double t0 = 0.0;
  double t1 = 1.0;
  // Integer bounds at least one unit wide and high; empty when a coordinate is not finite,
  // so such a piece meets nothing.
  SRect bounds;
  // 1 when every control point lies less than 0.1 from the chord p0-p3.
  int32_t flat = 0;
  // How many halvings made this piece.
  int32_t depth = 0;

  static SBezierPiece Make(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t0, double t1, bool cubic,
                           int32_t depth = 0);

  // The smallest integer rectangle around box, at least one unit wide and high, its edges
  // saturated to 32 bits; empty when a coordinate is not finite.
  static SRect EnclosingBounds(const SRectD& box);

  // Strict overlap: rectangles that only share an edge do not overlap.
  static bool BoundsOverlap(const SRect& a, const SRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // The parameter of a point x on the piece, mapped into [t0, t1]: the piece is crossed with
  // the axis line through x across its longer chord direction; when that misses, the nearer
  // end.
  double ParameterOf(SPointD x, bool cubic) const;

  // Appends the halves over [t0, mid] and [mid, t1], first half first.
  void Halve(bool cubic, std::vector<SBezierPiece>& list) const;
};

}  // namespace Quivane
