#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "vector/QVVectorCurve.h"
#include "vector/SVectorCutPoint.h"

namespace Quivane {

// A short straight probe laid at a line end, so that a line stopping just short of another
// (or poking just across it) still counts as meeting it.
struct SVectorEndSegment {
  SPointD p;
  SPointD q;
  SRect bounds;
  int32_t start = 0;  // 1 at the line's first point, 0 at its last

  SVectorEndSegment() = default;
  SVectorEndSegment(SPointD from, SPointD to, int32_t atStart);

  // Lengthened to three times its length about its midpoint.
  void Triple();
  // Appends a kind-2 record on `curve` for every crossing of the probe with its segment,
  // the probe's ends as side points. A probe of the line itself never meets the segments
  // next to its own end. `hits` is scratch, left empty.
  int32_t Intersect(QVVectorCurve& curve, bool sameObject, int32_t shape, std::vector<SCurveHit>& hits,
                    std::vector<SVectorCutPoint>& out) const;
};

}  // namespace Quivane
