#include <cmath>
#include <vector>

#include "vector/QVVectorObject.h"
#include "vector/QVVectorSmooth.h"
#include "vector/SSplinePointEntry.h"

namespace Quivane {
namespace {

// The points that split each too long span evenly, taken on the line as it is and inserted
// in one go; false when nothing was added.
bool SubdivideSplineOnce(QVVectorObject& object, double maximumLength) {
  std::vector<SSplinePointEntry> entries;
  for (QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    const double length = node->GetSegmentLength();
    if (length <= maximumLength) continue;
    const int32_t n = static_cast<int32_t>(std::ceil(length / maximumLength));
    for (int32_t i = 1; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      const SPointD point = node->PointAt(t);
      entries.push_back(SSplinePointEntry{node, t, point.x, point.y});
    }
  }
  const int32_t before = object.GetCurveCount();
  object.InsertSplinePoints(entries, false);
  return object.GetCurveCount() > before;
}

}  // namespace

void QVVectorObject::Subdivide(QVVectorObject*& object, double maximumLength) {
  if (object == nullptr || !(maximumLength > 1e-8)) return;
  if (object->flags & kSpline) {
    // Every node bends the spans beside it, so a span may come out a little longer than the
    // even split meant: passes repeat while they still add nodes.
    while (SubdivideSplineOnce(*object, maximumLength)) {
    }
    return;
  }
  if (object->flags & kStraight) object = QVVectorSmooth().Respline(object);
  for (QVVectorCurve* node = object->GetFirstCurve(); node != nullptr; node = node->next) {
    while (node->GetNext() != nullptr && node->GetSegmentLength() > maximumLength) {
      if (node->SplitAt(0.5, 0.5) == nullptr) break;
    }
  }
}

}  // namespace Quivane
