#include "vector/QVVectorBezierCurve.h"

#include <cmath>

#include "appcore/geometry/PlaneGeometry.h"
#include "appcore/geometry/ProjectiveTransform.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "raster/QVTMSplineInfo.h"
#include "raster/SAffineMatrix.h"
#include "vector/BezierIntersection.h"
#include "vector/BezierLength.h"
#include "vector/BezierSegment.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;
// Stored control points must be finite coordinates.
constexpr int16_t kBadData = 1;

QVVectorBezierCurve* AsQuad(QVVectorCurve* node) { return dynamic_cast<QVVectorBezierCurve*>(node); }
const QVVectorBezierCurve* AsQuad(const QVVectorCurve* node) {
  return dynamic_cast<const QVVectorBezierCurve*>(node);
}

SPointD Mid(SPointD a, SPointD b) { return SPointD{(a.x + b.x) / 2, (a.y + b.y) / 2}; }
SPointD Lerp(SPointD a, SPointD b, double t) { return SPointD{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }
bool Same(SPointD a, SPointD b) { return std::abs(a.x - b.x) <= kEpsilon && std::abs(a.y - b.y) <= kEpsilon; }

// The unit vector from a to b; false when they coincide.
bool UnitFromTo(SPointD a, SPointD b, SPointD& out) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length <= kEpsilon) return false;
  out = SPointD{(b.x - a.x) / length, (b.y - a.y) / length};
  return true;
}

double Dot(SPointD a, SPointD b) { return a.x * b.x + a.y * b.y; }
SPointD Plus(SPointD a, SPointD b) { return SPointD{a.x + b.x, a.y + b.y}; }
SPointD Neg(SPointD a) { return SPointD{-a.x, -a.y}; }

// False unless the point lies ahead of `from` along `direction` (or on it).
bool Ahead(SPointD from, SPointD point, SPointD direction) {
  SPointD unit;
  if (!UnitFromTo(from, point, unit)) return true;
  return Dot(unit, direction) > 0;
}

float HalfSum(double a, double b) { return static_cast<float>(a + b) * 0.5f; }

}  // namespace

bool QVVectorBezierCurve::GetControlPoint(SPointD& out, int32_t index) const {
  if (index != 0) return false;
  out = m_control;
  return true;
}

bool QVVectorBezierCurve::SetControlPoint(SPointD point, int32_t index) {
  if (index != 0) return false;
  m_control = point;
  return true;
}

void QVVectorBezierCurve::SetFromPairAverage(const SVectorPointData& a, const SVectorPointData& b) {
  x = (a.x + b.x) / 2;
  y = (a.y + b.y) / 2;
  pressure = HalfSum(a.pressure, b.pressure);
  tilt = HalfSum(a.tilt, b.tilt);
  velocity = HalfSum(a.velocity, b.velocity);
  size = HalfSum(a.size, b.size);
  density = HalfSum(a.density, b.density);
  rotation = static_cast<float>(AngleLerp(a.rotation, b.rotation, 0.5));
  fade = static_cast<float>(b.fade);
}

void QVVectorBezierCurve::SetFromSamplePair(const SVectorPointData& a, const SVectorPointData& b) {
  SetFromPairAverage(a, b);
  if (auto* before = AsQuad(previous)) before->m_control = SPointD{a.x, a.y};
}

void QVVectorBezierCurve::SetFromSampleWithControl(SPointD control, const SVectorPointData& sample) {
  SetPointData(sample);
  if (auto* before = AsQuad(previous)) before->m_control = control;
}

void QVVectorBezierCurve::SetCornerFromSample(const SVectorPointData& sample) {
  SetPointData(sample);
  flags |= kCorner;
  if (auto* before = AsQuad(previous))
    before->m_control = Mid(before->GetPoint(), SPointD{sample.x, sample.y});
}

void QVVectorBezierCurve::SetFromSamplePairAfterCorner(const SVectorPointData& a, const SVectorPointData& b) {
  SetFromPairAverage(a, b);
  if (auto* before = AsQuad(previous)) before->m_control = Mid(SPointD{a.x, a.y}, GetPoint());
}

void QVVectorBezierCurve::SetControlPointAdjustNext(SPointD point) {
  m_control = point;
  if (auto* after = AsQuad(GetNext())) {
    const SPointD mid = Mid(m_control, after->m_control);
    after->x = mid.x;
    after->y = mid.y;
  }
}

void QVVectorBezierCurve::MovePoint(SPointD point) {
  const SPointD oldControl = m_control;
  const SPointD d{oldControl.x - x, oldControl.y - y};
  SetPointRounded(point);
  auto* before = AsQuad(GetPrevious());
  auto* after = AsQuad(GetNext());
  if ((flags & kCorner) || before == nullptr || after == nullptr) return;
  const SPointD p = GetPoint();
  SPointD hit;
  if (LineIntersectionPoint2D(after->GetPoint(), oldControl, p, Plus(p, d), hit)) m_control = hit;
  if (LineIntersectionPoint2D(before->GetPoint(), before->m_control, p, Plus(p, d), hit))
    before->m_control = hit;
}

void QVVectorBezierCurve::SetControlPointAdjustNeighbours(SPointD point, int32_t index) {
  if (index != 0) return;
  m_control = point;
  const auto* before = AsQuad(GetPrevious());
  if (!(flags & kCorner) && before != nullptr) SetPointRounded(Mid(before->m_control, m_control));
  auto* after = AsQuad(GetNext());
  if (after != nullptr && !(after->flags & kCorner) && after->GetNext() != nullptr) {
    after->SetPointRounded(Mid(m_control, after->m_control));
  }
}

SRectD QVVectorBezierCurve::GetSegmentBounds(const QVVectorCurve& end) const {
  SRectD rect = SRectD::FromPoints(GetPoint(), end.GetPoint());
  rect.Include(m_control);
  return rect;
}

SPointD QVVectorBezierCurve::PointAt(double t, const QVVectorCurve& end) const {
  return QuadBezierPoint(GetPoint(), m_control, end.GetPoint(), t);
}

double QVVectorBezierCurve::PointAtDistance(double distance, double total, const QVVectorCurve& end,
                                            SPointD& out) const {
  return QuadBezierPointAtLength(GetPoint(), m_control, end.GetPoint(), distance, total, out);
}

double QVVectorBezierCurve::GetSegmentLength(bool fine, const QVVectorCurve& end) const {
  return QuadBezierLength(GetPoint(), m_control, end.GetPoint(), fine);
}

SPointD QVVectorBezierCurve::TangentAt(double t, const QVVectorCurve& end) const {
  return QuadBezierTangent(GetPoint(), m_control, end.GetPoint(), t);
}

double QVVectorBezierCurve::FindNearest(SPointD point, const QVVectorCurve& end, SPointD& nearest) const {
  return QuadBezierNearestPoint(GetPoint(), m_control, end.GetPoint(), point, nearest);
}

double QVVectorBezierCurve::LengthAt(double t, bool fine, const QVVectorCurve& end) const {
  const SPointD p = GetPoint();
  return QuadBezierLength(p, Lerp(p, m_control, t), PointAt(t, end), fine);
}

int32_t QVVectorBezierCurve::CrossVertical(double cx, const QVVectorCurve& end, double* values,
                                           double* parameters) const {
  return QuadBezierCrossX(GetPoint(), m_control, end.GetPoint(), cx, parameters, values);
}

int32_t QVVectorBezierCurve::CrossHorizontal(double cy, const QVVectorCurve& end, double* values,
                                             double* parameters) const {
  return QuadBezierCrossY(GetPoint(), m_control, end.GetPoint(), cy, parameters, values);
}

int32_t QVVectorBezierCurve::IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other,
                                            const QVVectorCurve& otherEnd, SPointD offset,
                                            std::vector<SCurveHit>& out) const {
  const uint32_t kind = other.OwnerFlags();
  if (kind & QVVectorObject::kSpline) return IntersectFromOther(end, other, otherEnd, offset, out);
  const size_t first = out.size();
  const SPointD p = GetPoint();
  const SPointD n = end.GetPoint();
  const SPointD s0 = Plus(other.GetPoint(), offset);
  const SPointD s3 = Plus(otherEnd.GetPoint(), offset);
  SPointD k{};
  if (kind & QVVectorObject::kCubic) {
    SPointD k2{};
    other.GetControlPoint(k, 0);
    other.GetControlPoint(k2, 1);
    const SBezierHandles raised = QuadToCubicHandles(p, m_control, n);
    IntersectCubicCubic(p, raised.first, raised.second, n, s0, Plus(k, offset), Plus(k2, offset), s3, out);
  } else if (kind & QVVectorObject::kStraight) {
    IntersectQuadLine(p, m_control, n, s0, s3, out);
  } else if (kind & QVVectorObject::kBezier) {
    other.GetControlPoint(k, 0);
    IntersectQuadQuad(p, m_control, n, s0, Plus(k, offset), s3, out);
  }
  return static_cast<int32_t>(out.size() - first);
}

int32_t QVVectorBezierCurve::IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                                              std::vector<SCurveHit>& out) const {
  return IntersectQuadQuad(GetPoint(), m_control, end.GetPoint(), p1, Mid(p1, p2), p2, out);
}

void QVVectorBezierCurve::OffsetControlPoints(SPointD offset) { m_control = Plus(m_control, offset); }

void QVVectorBezierCurve::TransformControlPoints(const SAffineMatrix& matrix) {
  m_control = matrix.Apply(m_control);
}

void QVVectorBezierCurve::MapControlPoints(const SProjectiveTransform& mapper) {
  MapPointProjective(mapper, m_control.x, m_control.y, m_control.x, m_control.y);
}

void QVVectorBezierCurve::MapControlPointsKeepSmooth(const QVTMSplineInfo& mapper) {
  m_control = mapper.MapPoint(m_control.x, m_control.y);
  const auto* before = AsQuad(GetPrevious());
  if (!(flags & kCorner) && before != nullptr) SetPointRounded(Mid(before->m_control, m_control));
  // The last node re-centres the first one, whose previous control point is this one.
  auto* end = next == nullptr ? AsQuad(GetNext()) : nullptr;
  if (end != nullptr && end != this && !(end->flags & kCorner))
    end->SetPointRounded(Mid(end->m_control, m_control));
}

void QVVectorBezierCurve::CopyKindDataFrom(const QVVectorCurve& other) {
  if (const auto* quad = AsQuad(&other)) m_control = quad->m_control;
}

void QVVectorBezierCurve::ReadKindData(QVImportStream& stream, int64_t end) {
  static_cast<void>(end);
  m_control.x = stream.ReadDouble();
  m_control.y = stream.ReadDouble();
  if (!std::isfinite(m_control.x) || !std::isfinite(m_control.y)) ThrowQVException(kBadData);
}

void QVVectorBezierCurve::WriteKindData(QVExportStream& stream) const {
  stream.WriteDouble(m_control.x);
  stream.WriteDouble(m_control.y);
}

int32_t QVVectorBezierCurve::SampleSegment(const QVVectorCurve& end, int32_t mode, double step,
                                           bool subdivide, double t0, double t1, SPointD* out) const {
  static_cast<void>(mode);
  static_cast<void>(subdivide);
  return QuadBezierSample(GetPoint(), m_control, end.GetPoint(), step, t0, t1, out);
}

int32_t QVVectorBezierCurve::GetSubdivisionCount(const QVVectorCurve& end, double step) const {
  return QuadBezierStepCount(GetPoint(), m_control, end.GetPoint(), step);
}

void QVVectorBezierCurve::SplitSegment(QVVectorCurve& created, const QVVectorCurve& end, double t) {
  const SPointD oldControl = m_control;
  m_control = Lerp(GetPoint(), oldControl, t);
  created.SetControlPoint(Lerp(oldControl, end.GetPoint(), t), 0);
}

void QVVectorBezierCurve::TakeSubSegment(const QVVectorCurve& source, double t0, double t1,
                                         const QVVectorCurve& sourceEnd) {
  const auto* quad = AsQuad(&source);
  if (quad == nullptr) return;
  const SPointD e = sourceEnd.GetPoint();
  SPointD start = quad->GetPoint();
  SPointD control = quad->m_control;
  if (t0 > kEpsilon) {
    start = QuadBezierPoint(quad->GetPoint(), quad->m_control, e, t0);
    control = Lerp(quad->m_control, e, t0);
  }
  if (t1 < 0.99999999) control = Lerp(start, control, (t1 - t0) / (1 - t0));
  m_control = control;
}

void QVVectorBezierCurve::MakeStraight(const QVVectorCurve& end) {
  m_control = Mid(GetPoint(), end.GetPoint());
}

void QVVectorBezierCurve::FitControlToTangents(const QVVectorCurve& end) {
  const SPointD p = GetPoint();
  const SPointD n = end.GetPoint();
  m_control = Mid(p, n);
  if (Same(p, n)) return;
  SPointD d1;
  const QVVectorCurve* before = GetPrevious();
  if (before != nullptr && !(flags & kCorner)) {
    d1 = before->TangentAt(1);
  } else {
    UnitFromTo(p, n, d1);
  }
  SPointD d2;
  if (end.GetNext() != nullptr && !(end.flags & kCorner)) {
    d2 = Neg(end.TangentAt(0));
  } else {
    UnitFromTo(n, p, d2);
  }
  const double dot = Dot(d1, d2);
  if (dot > 0.9 || dot < -0.99) return;
  SPointD hit;
  if (!LineIntersectionPoint2D(p, Plus(p, d1), n, Plus(n, d2), hit)) return;
  if (!Ahead(p, hit, d1) || !Ahead(n, hit, d2)) return;
  m_control = hit;
}

void QVVectorBezierCurve::MergeWithNext(const QVVectorCurve& removed) {
  const QVVectorCurve* end = removed.GetNext();
  if (end == nullptr) return;
  const SPointD a = end->GetPoint();
  SPointD farControl = a;
  removed.GetControlPoint(farControl, 0);
  const SPointD p = GetPoint();
  SPointD d1;
  SPointD d2;
  const bool formed = UnitFromTo(p, m_control, d1) && UnitFromTo(a, farControl, d2);
  if (formed) {
    const double dot = Dot(d1, d2);
    if (dot < -0.99) return;
    SPointD hit;
    if (dot < 0.9 && LineIntersectionPoint2D(p, Plus(p, d1), a, Plus(a, d2), hit) && Ahead(p, hit, d1) &&
        Ahead(a, hit, d2)) {
      m_control = hit;
      return;
    }
  }
  m_control = farControl;
  flags |= kCorner;
}

}  // namespace Quivane
