#include <cmath>

#include "vector/QVVectorObject.h"

namespace Quivane {

bool QVVectorObject::FindNearestNearEnd(SPointD point, double reach, bool fromStart, SPointD& nearest,
                                        QVVectorCurve** node, double* t) const {
  QVVectorCurve* current = fromStart ? GetFirstCurve() : GetLastCurve();
  if (current == nullptr) return false;
  const SPointD end = current->GetPoint();
  const double reachSquared = reach * reach;
  double best = reachSquared;
  bool found = false;
  double walked = 0;
  while (current != nullptr) {
    SPointD candidate;
    const double parameter = current->FindNearest(point, candidate);
    const double distance =
        (candidate.x - point.x) * (candidate.x - point.x) + (candidate.y - point.y) * (candidate.y - point.y);
    const double fromEnd =
        (candidate.x - end.x) * (candidate.x - end.x) + (candidate.y - end.y) * (candidate.y - end.y);
    if (distance < best && fromEnd <= reachSquared) {
      best = distance;
      nearest = candidate;
      if (node != nullptr) *node = current;
      if (t != nullptr) *t = parameter;
      found = true;
    }
    // The segment that takes the walk past the reach is the last one tested. A corner ends
    // the stretch near the end: walking back, once its segment was tested; walking on, its
    // segment belongs to the path beyond.
    if (walked > reach) break;
    if (!fromStart && (current->flags & QVVectorCurve::kCorner) && current->next != nullptr) break;
    QVVectorCurve* following = fromStart ? current->next : current->previous;
    if (following == nullptr || (fromStart && (following->flags & QVVectorCurve::kCorner))) break;
    walked += std::hypot(following->x - current->x, following->y - current->y);
    current = following;
  }
  return found;
}

}  // namespace Quivane
