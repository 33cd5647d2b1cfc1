#include "vector/SVectorEndSegment.h"

#include "appcore/SRectD.h"

namespace Quivane {

SVectorEndSegment::SVectorEndSegment(SPointD from, SPointD to, int32_t atStart)
    : p(from), q(to), bounds(SRectD::FromPoints(from, to).GetEnclosingRect()), start(atStart) {}

void SVectorEndSegment::Triple() {
  *this = SVectorEndSegment({2 * p.x - q.x, 2 * p.y - q.y}, {2 * q.x - p.x, 2 * q.y - p.y}, start);
}

int32_t SVectorEndSegment::Intersect(QVVectorCurve& curve, bool sameObject, int32_t shape,
                                     std::vector<SCurveHit>& hits, std::vector<SVectorCutPoint>& out) const {
  if (sameObject) {
    if (start != 0 && (curve.previous == nullptr || curve.previous->previous == nullptr)) return 0;
    if (start == 0 &&
        (curve.next == nullptr || curve.next->next == nullptr || curve.next->next->next == nullptr))
      return 0;
  }
  hits.clear();
  curve.IntersectSegment(p, q, hits);
  for (const SCurveHit& hit : hits) {
    SVectorCutPoint record;
    record.kind = SVectorCutPoint::kLineCrossing;
    record.shape = shape;
    record.curve = &curve;
    record.t = hit.t1;
    record.point = hit.point;
    record.sideA = p;
    record.sideB = q;
    out.push_back(record);
  }
  const bool any = !hits.empty();
  hits.clear();
  return any ? 1 : 0;
}

}  // namespace Quivane
