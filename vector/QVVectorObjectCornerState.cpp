#include "vector/QVVectorCurve.h"
#include "vector/QVVectorObject.h"
#include "vector/QVVectorSmooth.h"

namespace Quivane {

void QVVectorCurve::SetCorner(bool makeCorner, bool& changed) {
  const uint32_t kind = OwnerFlags();
  if (makeCorner) {
    flags |= kCorner;
    // A spline's shape follows its corners.
    changed = (kind & QVVectorObject::kSpline) != 0;
    return;
  }
  changed = true;
  flags &= ~(kCorner | kTipValid | kTipWanted | kExplicitTip);
  const QVVectorCurve* before = GetPrevious();
  if (before == nullptr || (kind & (QVVectorObject::kBezier | QVVectorObject::kCubic)) == 0) return;
  // Smooth: the node moves between the handles on either side, so they line up through it.
  SPointD incoming;
  SPointD outgoing;
  if (before->GetControlPoint(incoming, (kind & QVVectorObject::kCubic) ? 1 : 0) &&
      GetControlPoint(outgoing, 0)) {
    SetPointRounded(SPointD{(incoming.x + outgoing.x) / 2, (incoming.y + outgoing.y) / 2});
  }
}

void QVVectorObject::ApplyCornerState(QVVectorObject*& object, bool makeCorner, SRect& accumulated) {
  bool anyChanged = false;
  const QVVectorCurve* before =
      object->GetFirstCurve() != nullptr ? object->GetFirstCurve()->GetPrevious() : nullptr;
  for (QVVectorCurve* node = object->GetFirstCurve(); node != nullptr; before = node, node = node->next) {
    const bool selected = (node->flags & (QVVectorCurve::kSelected | QVVectorCurve::kPointSelected)) != 0 ||
                          (before != nullptr && (before->flags & QVVectorCurve::kSegmentSelected) != 0);
    if (node->GetPrevious() == nullptr || node->GetNext() == nullptr || !selected) continue;
    bool changed = false;
    node->SetCorner(makeCorner, changed);
    anyChanged = anyChanged || changed;
    if (!makeCorner && (object->flags & kBezier)) {
      node->SetSelectionBits(QVVectorCurve::kSelected, false);
      node->SetSelectionBits(QVVectorCurve::kPointSelected, true);
    }
  }
  if (!makeCorner && (object->flags & kStraight)) {
    // Smooth nodes need curved spans: a polyline becomes a spline through the same nodes,
    // whose shape and bounds are new even when no node changed.
    accumulated.Union(object->GetBounds());
    object = QVVectorSmooth().Respline(object);
    anyChanged = true;
  }
  if (anyChanged) {
    object->UpdateCornerTips();
    object->UpdateBounds(accumulated);
  }
}

}  // namespace Quivane
