#include <cmath>

#include "vector/QVVectorObject.h"
#include "vector/QVVectorOwner.h"

namespace Quivane {
namespace {

bool Within(SPointD a, SPointD b, double radius) { return std::hypot(a.x - b.x, a.y - b.y) < radius; }

}  // namespace

void QVVectorObject::CopyStyleFrom(const QVVectorObject& other) {
  SetMainColor(other.GetMainColor());
  SetSubColor(other.GetSubColor());
  SetOpacity(other.GetOpacity());
  SetWidth(other.GetWidth());
  SetBrushStyle(other.GetBrushStyle());
  SetFillStyle(other.GetFillStyle());
}

uint32_t QVVectorObject::CutPathAt(QVVectorCurve* node, SPointD point, QVVectorObject** created) {
  if (created != nullptr) *created = nullptr;
  if ((flags & (kStroke | kRuler)) == 0) return 0;
  QVVectorCurve* end = node->GetNext();
  if (end == nullptr) return kCutAtEnd;
  const bool open = !IsClosed();
  QVVectorCurve* first = GetFirstCurve();
  // The ends of an open path snap from farther away, so that a cut there leaves no sliver.
  const double radius = open && (node == first || node->next == GetLastCurve()) ? 1 : 0.25;
  SPointD nearest;
  const double t = node->FindNearest(point, nearest);
  uint32_t result = open ? 0 : kCutClosed;
  if (t <= 0.5 && Within(point, node->GetPoint(), radius)) {
    point = node->GetPoint();
    result |= kCutAtStart;
  } else if (t > 0.5 && Within(point, end->GetPoint(), radius)) {
    point = end->GetPoint();
    result |= kCutAtEnd;
  }
  const bool atStart = (result & kCutAtStart) != 0 && node == first;
  const bool atEnd = (result & kCutAtEnd) != 0 && (open ? end == GetLastCurve() : end == first);
  if (open && (atStart || atEnd)) return result;
  if (!open && (atStart || atEnd)) {
    // The join of a closed path: it opens there, ending where it starts.
    AppendCurve()->CopyFrom(*first);
    flags &= ~kClosed;
    return result | kCutDone;
  }
  QVVectorObject* receiver = this;
  if (open) {
    receiver = m_owner != nullptr ? m_owner->InsertObject(flags & kStoredMask, next) : nullptr;
    if (receiver == nullptr) return 0;
    receiver->CopyStyleFrom(*this);
    if (created != nullptr) *created = receiver;
  }
  QVVectorCurve* cut = (result & kCutAtStart) ? node : (result & kCutAtEnd) ? end : node->SplitAt(t, 0);
  cut->SetPointRounded(point);
  flags &= ~kClosed;
  receiver->MoveCurves(*this, receiver->GetFirstCurve(), cut->next, nullptr);
  receiver->InsertCurveBefore(receiver->GetFirstCurve())->CopyFrom(*cut);
  return result | kCutDone;
}

}  // namespace Quivane
