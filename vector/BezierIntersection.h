#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/geometry/PlaneGeometry.h"
#include "vector/SBezierPiece.h"

namespace Quivane {

// A crossing of two segments: the point, the parameter on the first segment and the
// parameter on the second.
using SCurveHit = SSegmentIntersection;

// Crossings of two Bezier segments of one degree, or of a segment and a straight line,
// found by cutting both into monotone pieces and halving overlapping pieces until they are
// flat. Hits are appended to the caller's list in the order flat pairs are met; a crossing
// on the shared end of two pieces may be listed twice. Each returns 1 when it appended any.
int32_t IntersectQuadQuad(SPointD p0, SPointD p1, SPointD p2, SPointD q0, SPointD q1, SPointD q2,
                          std::vector<SCurveHit>& hits);
int32_t IntersectCubicCubic(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q0, SPointD q1,
                            SPointD q2, SPointD q3, std::vector<SCurveHit>& hits);
int32_t IntersectQuadLine(SPointD p0, SPointD p1, SPointD p2, SPointD a, SPointD b,
                          std::vector<SCurveHit>& hits);
int32_t IntersectCubicLine(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD a, SPointD b,
                           std::vector<SCurveHit>& hits);
// The routine behind the four: a quadratic passed as (P0, P1, P1, P2), a line as (A, A, B, B).
int32_t IntersectBezierPieces(const SPointD first[4], const SPointD second[4], bool cubic, bool line,
                              std::vector<SCurveHit>& hits);

// Append the pieces of a segment cut at its x extrema, then each part at its y extrema,
// left parts first.
void SplitQuadBezierMonotone(SPointD p0, SPointD p1, SPointD p2, std::vector<SBezierPiece>& pieces);
void SplitCubicBezierMonotone(SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                              std::vector<SBezierPiece>& pieces);

}  // namespace Quivane
