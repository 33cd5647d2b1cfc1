#include "vector/QVVectorSplineCurve.h"

#include <cmath>

#include "vector/BezierSegment.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

bool IsCorner(const QVVectorCurve* node) { return (node->flags & QVVectorCurve::kCorner) != 0; }

}  // namespace

SSplineWindow QVVectorSplineCurve::GatherSplinePoints(const QVVectorCurve& end, int32_t mode) const {
  SSplineWindow w;
  SPointD& before2 = w.p[0];
  SPointD& before1 = w.p[1];
  w.p[2] = GetPoint();
  w.p[3] = end.GetPoint();
  SPointD& after1 = w.p[4];
  SPointD& after2 = w.p[5];

  // Backward side.
  const QVVectorCurve* back1 = GetPrevious();
  const QVVectorCurve* back2 = back1 != nullptr ? back1->GetPrevious() : nullptr;
  const QVVectorCurve* near = back1;  // the node P-1 comes from
  bool useNear = back1 != nullptr && !IsCorner(this);
  if (mode == 2) {
    near = back2;
    useNear = back1 != nullptr && back2 != nullptr && !IsCorner(this);
  }
  if (useNear) {
    before1 = near->GetPoint();
    QVSplineSegment::ClampNeighbour(w.p[2], w.p[3], before1);
    const QVVectorCurve* far = near->GetPrevious();
    if (far != nullptr && !IsCorner(near)) {
      before2 = far->GetPoint();
      QVSplineSegment::ClampNeighbour(before1, w.p[2], before2);
    } else {
      before2 = before1;
    }
  } else {
    before1 = before2 = w.p[2];
  }

  // Forward side.
  const QVVectorCurve* ahead1 = end.GetNext();
  const QVVectorCurve* from = ahead1;  // the node P2 comes from
  bool useFrom = ahead1 != nullptr && !IsCorner(&end);
  if (mode == 2) {
    useFrom = ahead1 != nullptr && !IsCorner(ahead1);
  } else if (mode == 3) {
    from = ahead1 != nullptr ? ahead1->GetNext() : nullptr;
    useFrom = from != nullptr && !IsCorner(&end);
  }
  if (useFrom) {
    after1 = from->GetPoint();
    QVSplineSegment::ClampNeighbour(w.p[3], w.p[2], after1);
    const QVVectorCurve* further = from->GetNext();
    if (further != nullptr && !IsCorner(from)) {
      after2 = further->GetPoint();
      QVSplineSegment::ClampNeighbour(after1, w.p[3], after2);
    } else {
      after2 = after1;
    }
  } else {
    after1 = after2 = w.p[3];
  }
  return w;
}

SRectD QVVectorSplineCurve::GetSegmentBounds(const QVVectorCurve& end) const {
  return QVSplineSegment::BoundingBox(GatherSplinePoints(end, 0));
}

SPointD QVVectorSplineCurve::PointAt(double t, const QVVectorCurve& end) const {
  return QVSplineSegment::PointAt(GatherSplinePoints(end, 0), t);
}

double QVVectorSplineCurve::PointAtDistance(double distance, double total, const QVVectorCurve& end,
                                            SPointD& out) const {
  return QVSplineSegment::ParameterAtLength(GatherSplinePoints(end, 0), distance, total, out);
}

double QVVectorSplineCurve::GetSegmentLength(bool fine, const QVVectorCurve& end) const {
  return QVSplineSegment::Length(GatherSplinePoints(end, 0), fine);
}

SPointD QVVectorSplineCurve::TangentAt(double t, const QVVectorCurve& end) const {
  const SPointD tangent = QVSplineSegment::UnitTangentAt(GatherSplinePoints(end, 0), t);
  if (tangent.x != 0 || tangent.y != 0) return tangent;
  return QVVectorCurve::TangentAt(t, end);
}

double QVVectorSplineCurve::FindNearest(SPointD point, const QVVectorCurve& end, SPointD& nearest) const {
  return QVSplineSegment::NearestPoint(GatherSplinePoints(end, 0), point, nearest);
}

double QVVectorSplineCurve::LengthAt(double t, bool fine, const QVVectorCurve& end) const {
  return QVSplineSegment::LengthTo(GatherSplinePoints(end, 0), t, fine);
}

int32_t QVVectorSplineCurve::CrossVertical(double cx, const QVVectorCurve& end, double* values,
                                           double* parameters) const {
  return QVSplineSegment::SolveX(GatherSplinePoints(end, 0), cx, values, parameters);
}

int32_t QVVectorSplineCurve::CrossHorizontal(double cy, const QVVectorCurve& end, double* values,
                                             double* parameters) const {
  return QVSplineSegment::SolveY(GatherSplinePoints(end, 0), cy, values, parameters);
}

int32_t QVVectorSplineCurve::IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other,
                                            const QVVectorCurve& otherEnd, SPointD offset,
                                            std::vector<SCurveHit>& out) const {
  const uint32_t kind = other.OwnerFlags();
  const size_t first = out.size();
  const SSplineWindow w = GatherSplinePoints(end, 0);
  auto shifted = [offset](SPointD p) { return SPointD{p.x + offset.x, p.y + offset.y}; };
  const SPointD s0 = shifted(other.GetPoint());
  const SPointD s3 = shifted(otherEnd.GetPoint());
  SPointD k{};
  SPointD k2{};
  if (kind & QVVectorObject::kSpline) {
    SSplineWindow theirs = static_cast<const QVVectorSplineCurve&>(other).GatherSplinePoints(otherEnd, 0);
    for (SPointD& p : theirs.p) p = shifted(p);
    QVSplineSegment::IntersectSpline(w, theirs, out);
  } else if (kind & QVVectorObject::kStraight) {
    QVSplineSegment::IntersectLine(w, s0, s3, out);
  } else if (kind & QVVectorObject::kBezier) {
    other.GetControlPoint(k, 0);
    const SBezierHandles raised = QuadToCubicHandles(s0, shifted(k), s3);
    QVSplineSegment::IntersectBezier(w, s0, raised.first, raised.second, s3, out);
  } else if (kind & QVVectorObject::kCubic) {
    other.GetControlPoint(k, 0);
    other.GetControlPoint(k2, 1);
    QVSplineSegment::IntersectBezier(w, s0, shifted(k), shifted(k2), s3, out);
  }
  return static_cast<int32_t>(out.size() - first);
}

int32_t QVVectorSplineCurve::IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                                              std::vector<SCurveHit>& out) const {
  const size_t first = out.size();
  QVSplineSegment::IntersectLine(GatherSplinePoints(end, 0), p1, p2, out);
  return static_cast<int32_t>(out.size() - first);
}

int32_t QVVectorSplineCurve::SampleSegment(const QVVectorCurve& end, int32_t mode, double step,
                                           bool subdivide, double t0, double t1, SPointD* out) const {
  static_cast<void>(subdivide);
  if (mode == 2 || mode == 3) {
    t0 = 0;
    t1 = 1;
  }
  return QVSplineSegment::SamplePoints(GatherSplinePoints(end, mode), step, t0, t1, out);
}

int32_t QVVectorSplineCurve::GetSubdivisionCount(const QVVectorCurve& end, double step) const {
  return QVSplineSegment::SampleCount(GatherSplinePoints(end, 0), step);
}

}  // namespace Quivane
