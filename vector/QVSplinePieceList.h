#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "vector/QVSplineSegment.h"

namespace Quivane {

// One node of a spline segment's piece list; the flag describes the piece that starts here.
struct SSplineNode {
  SPointD point;
  double t = 0.0;
  int32_t flat = 0;
  // How many splits made the piece that starts here.
  int32_t depth = 0;
};

// A spline segment cut into pieces, monotone in x and y from the start and split in halves
// until flat (closer than 0.1 to their chords), for the intersections of the segment. The
// list lives for one intersection call.
class QVSplinePieceList {
 public:
  // Splitting stops at this depth, and a list splits at most kMaxSplits times: a piece that
  // cannot become flat (a coordinate that is not finite, or too large to flatten) would
  // otherwise split for ever, and the depth alone still allows 2^60 pieces.
  static constexpr int32_t kMaxDepth = 60;
  static constexpr int32_t kMaxSplits = 1 << 16;

  explicit QVSplinePieceList(const SSplineWindow& window);

  const std::vector<SSplineNode>& Nodes() const { return nodes_; }

  bool IntersectLine(SPointD l0, SPointD l1, std::vector<SCurveCrossing>& crossings);
  bool IntersectSpline(QVSplinePieceList& other, std::vector<SCurveCrossing>& crossings);
  bool IntersectBezier(SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                       std::vector<SCurveCrossing>& crossings);

 private:
  // Whether the piece from ta to tb is flat against the chord a-b.
  bool IsFlat(SPointD a, SPointD b, double ta, double tb) const;
  // Splits the piece that starts at node `index` at its middle parameter.
  void SplitPiece(size_t index);
  // The parameter of a crossing point p found on the chord of the piece from a to b; the
  // nearer segment end when solving finds none inside the piece (or a rounding error away).
  double ParameterOf(SPointD p, const SSplineNode& a, const SSplineNode& b) const;
  // Whether the piece that starts at `index` must be split and may not be any more.
  bool Exhausted(size_t index) const {
    return nodes_[index].flat == 0 && (nodes_[index].depth >= kMaxDepth || splits_ >= kMaxSplits);
  }

  SSplineWindow window_;
  std::vector<SSplineNode> nodes_;
  int32_t splits_ = 0;
};

}  // namespace Quivane
