#include <cmath>
#include <vector>

#include "vector/QVVectorObject.h"
#include "vector/SVectorEndSegment.h"

namespace Quivane {

void QVVectorObject::BuildEndGapSegments(bool atStart, SPointD offset,
                                         std::vector<SVectorEndSegment>& out) const {
  if (GetCurveCount() < 2) return;
  const auto shifted = [&](const QVVectorCurve& node) {
    return SPointD{node.x + offset.x, node.y + offset.y};
  };
  const QVVectorCurve* end = atStart ? GetFirstCurve() : GetLastCurve();
  const bool extended =
      (end->flags & (atStart ? QVVectorCurve::kStartExtension : QVVectorCurve::kEndExtension)) != 0;
  const QVVectorCurve* anchor = extended ? (atStart ? end->next : end->previous) : end;
  const SPointD k = shifted(*anchor);
  SPointD d;
  if (atStart) {
    const SPointD tangent = anchor->TangentAt(0);
    d = SPointD{-tangent.x, -tangent.y};
  } else {
    d = anchor->previous != nullptr ? anchor->previous->TangentAt(1) : anchor->TangentAt(0);
  }
  double h = 0;
  SPointD s;
  if (extended) {
    const SPointD f = shifted(*end);
    h = (f.x - k.x) * d.x + (f.y - k.y) * d.y;
    s = SPointD{f.x - h * d.x, f.y - h * d.y};
  } else {
    SPointD w;
    end->OutlineOffsetAt(w, 0);
    const double squared = w.x * w.x + w.y * w.y;
    h = squared <= 1e-8 ? 0 : std::sqrt(squared);
    s = SPointD{k.x + w.x, k.y + w.y};
  }
  const SPointD m{2 * k.x - s.x, 2 * k.y - s.y};
  const int32_t start = atStart ? 1 : 0;
  out.emplace_back(SPointD{s.x - d.x, s.y - d.y}, SPointD{s.x + h * d.x, s.y + h * d.y}, start);
  out.emplace_back(SPointD{m.x - d.x, m.y - d.y}, SPointD{m.x + h * d.x, m.y + h * d.y}, start);
  out.emplace_back(k, SPointD{k.x + (h + 1) * d.x, k.y + (h + 1) * d.y}, start);
}

}  // namespace Quivane
