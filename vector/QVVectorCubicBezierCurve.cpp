#include "vector/QVVectorCubicBezierCurve.h"

#include <algorithm>
#include <cmath>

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

QVVectorCubicBezierCurve* AsCubic(QVVectorCurve* node) {
  return dynamic_cast<QVVectorCubicBezierCurve*>(node);
}
const QVVectorCubicBezierCurve* AsCubic(const QVVectorCurve* node) {
  return dynamic_cast<const QVVectorCubicBezierCurve*>(node);
}

SPointD Plus(SPointD a, SPointD b) { return SPointD{a.x + b.x, a.y + b.y}; }
SPointD Minus(SPointD a, SPointD b) { return SPointD{a.x - b.x, a.y - b.y}; }
SPointD Scaled(SPointD a, double k) { return SPointD{a.x * k, a.y * k}; }
double Length(SPointD a) { return std::hypot(a.x, a.y); }

// C = point + v, v shortened to at most h.
SPointD HandleAlong(SPointD point, SPointD v, double h) {
  const double length = Length(v);
  return length <= h ? Plus(point, v) : Plus(point, Scaled(v, h / length));
}

}  // namespace

bool QVVectorCubicBezierCurve::GetControlPoint(SPointD& out, int32_t index) const {
  out = index == 0 ? m_first : m_second;
  return true;
}

bool QVVectorCubicBezierCurve::SetControlPoint(SPointD point, int32_t index) {
  (index == 0 ? m_first : m_second) = point;
  return true;
}

void QVVectorCubicBezierCurve::MovePoint(SPointD point) {
  const SPointD d{point.x - x, point.y - y};
  SetPointRounded(point);
  m_first = Plus(m_first, d);
  if (auto* before = AsCubic(GetPrevious())) before->m_second = Plus(before->m_second, d);
}

void QVVectorCubicBezierCurve::SetControlPointAdjustNeighbours(SPointD point, int32_t index) {
  // The opposite handle at the same on-curve point, when it turns with this one.
  SPointD* opposite = nullptr;
  SPointD q;
  if (index == 0) {
    auto* before = AsCubic(GetPrevious());
    if (before != nullptr && !(flags & kCorner)) opposite = &before->m_second;
    q = GetPoint();
  } else {
    auto* after = AsCubic(GetNext());
    if (after != nullptr && !(after->flags & kCorner)) opposite = &after->m_first;
    if (after != nullptr) q = after->GetPoint();
  }
  if (opposite != nullptr) {
    const double reach = Length(Minus(q, *opposite));
    const double lever = Length(Minus(q, point));
    if (reach > kEpsilon && lever > 0) *opposite = Plus(q, Scaled(Minus(q, point), reach / lever));
  }
  SetControlPoint(point, index);
}

SRectD QVVectorCubicBezierCurve::GetSegmentBounds(const QVVectorCurve& end) const {
  SRectD rect = SRectD::FromPoints(GetPoint(), end.GetPoint());
  rect.Include(m_first);
  rect.Include(m_second);
  return rect;
}

SPointD QVVectorCubicBezierCurve::PointAt(double t, const QVVectorCurve& end) const {
  return CubicBezierPoint(GetPoint(), m_first, m_second, end.GetPoint(), t);
}

double QVVectorCubicBezierCurve::PointAtDistance(double distance, double total, const QVVectorCurve& end,
                                                 SPointD& out) const {
  return CubicBezierPointAtLength(GetPoint(), m_first, m_second, end.GetPoint(), distance, total, out);
}

double QVVectorCubicBezierCurve::GetSegmentLength(bool fine, const QVVectorCurve& end) const {
  return CubicBezierLength(GetPoint(), m_first, m_second, end.GetPoint(), fine);
}

SPointD QVVectorCubicBezierCurve::TangentAt(double t, const QVVectorCurve& end) const {
  return CubicBezierTangent(GetPoint(), m_first, m_second, end.GetPoint(), t);
}

double QVVectorCubicBezierCurve::FindNearest(SPointD point, const QVVectorCurve& end,
                                             SPointD& nearest) const {
  return CubicBezierNearestPoint(GetPoint(), m_first, m_second, end.GetPoint(), point, nearest);
}

double QVVectorCubicBezierCurve::LengthAt(double t, bool fine, const QVVectorCurve& end) const {
  const SCubicBezierSplit split = CubicBezierSplit(GetPoint(), m_first, m_second, end.GetPoint(), t);
  return CubicBezierLength(GetPoint(), split.a, split.b, split.split, fine);
}

int32_t QVVectorCubicBezierCurve::CrossVertical(double cx, const QVVectorCurve& end, double* values,
                                                double* parameters) const {
  return CubicBezierCrossX(GetPoint(), m_first, m_second, end.GetPoint(), cx, parameters, values);
}

int32_t QVVectorCubicBezierCurve::CrossHorizontal(double cy, const QVVectorCurve& end, double* values,
                                                  double* parameters) const {
  return CubicBezierCrossY(GetPoint(), m_first, m_second, end.GetPoint(), cy, parameters, values);
}

int32_t QVVectorCubicBezierCurve::IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other,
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
  SPointD k2{};
  if (kind & QVVectorObject::kStraight) {
    IntersectCubicLine(p, m_first, m_second, n, s0, s3, out);
  } else if (kind & QVVectorObject::kBezier) {
    other.GetControlPoint(k, 0);
    const SBezierHandles raised = QuadToCubicHandles(s0, Plus(k, offset), s3);
    IntersectCubicCubic(p, m_first, m_second, n, s0, raised.first, raised.second, s3, out);
  } else if (kind & QVVectorObject::kCubic) {
    other.GetControlPoint(k, 0);
    other.GetControlPoint(k2, 1);
    IntersectCubicCubic(p, m_first, m_second, n, s0, Plus(k, offset), Plus(k2, offset), s3, out);
  }
  return static_cast<int32_t>(out.size() - first);
}

int32_t QVVectorCubicBezierCurve::IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                                                   std::vector<SCurveHit>& out) const {
  return IntersectCubicCubic(GetPoint(), m_first, m_second, end.GetPoint(), p1, p1, p2, p2, out);
}

void QVVectorCubicBezierCurve::OffsetControlPoints(SPointD offset) {
  m_first = Plus(m_first, offset);
  m_second = Plus(m_second, offset);
}

void QVVectorCubicBezierCurve::TransformControlPoints(const SAffineMatrix& matrix) {
  m_first = matrix.Apply(m_first);
  m_second = matrix.Apply(m_second);
}

void QVVectorCubicBezierCurve::MapControlPoints(const SProjectiveTransform& mapper) {
  MapPointProjective(mapper, m_first.x, m_first.y, m_first.x, m_first.y);
  MapPointProjective(mapper, m_second.x, m_second.y, m_second.x, m_second.y);
}

void QVVectorCubicBezierCurve::MapControlPointsKeepSmooth(const QVTMSplineInfo& mapper) {
  m_first = mapper.MapPoint(m_first.x, m_first.y);
  m_second = mapper.MapPoint(m_second.x, m_second.y);
  const auto* before = AsCubic(GetPrevious());
  if (!(flags & kCorner) && before != nullptr) {
    SetPointRounded(Scaled(Plus(before->m_second, m_first), 0.5));
  }
  // The last node re-centres the first one, whose entering handle is this one's second.
  auto* end = next == nullptr ? AsCubic(GetNext()) : nullptr;
  if (end != nullptr && end != this && !(end->flags & kCorner)) {
    end->SetPointRounded(Scaled(Plus(end->m_first, m_second), 0.5));
  }
}

void QVVectorCubicBezierCurve::CopyKindDataFrom(const QVVectorCurve& other) {
  if (const auto* cubic = AsCubic(&other)) {
    m_first = cubic->m_first;
    m_second = cubic->m_second;
  }
}

void QVVectorCubicBezierCurve::ReadKindData(QVImportStream& stream, int64_t end) {
  static_cast<void>(end);
  m_first.x = stream.ReadDouble();
  m_first.y = stream.ReadDouble();
  m_second.x = stream.ReadDouble();
  m_second.y = stream.ReadDouble();
  if (!std::isfinite(m_first.x) || !std::isfinite(m_first.y) || !std::isfinite(m_second.x) ||
      !std::isfinite(m_second.y)) {
    ThrowQVException(kBadData);
  }
}

void QVVectorCubicBezierCurve::WriteKindData(QVExportStream& stream) const {
  stream.WriteDouble(m_first.x);
  stream.WriteDouble(m_first.y);
  stream.WriteDouble(m_second.x);
  stream.WriteDouble(m_second.y);
}

int32_t QVVectorCubicBezierCurve::SampleSegment(const QVVectorCurve& end, int32_t mode, double step,
                                                bool subdivide, double t0, double t1, SPointD* out) const {
  static_cast<void>(mode);
  static_cast<void>(subdivide);
  return CubicBezierSample(GetPoint(), m_first, m_second, end.GetPoint(), step, t0, t1, out);
}

int32_t QVVectorCubicBezierCurve::GetSubdivisionCount(const QVVectorCurve& end, double step) const {
  return CubicBezierStepCount(GetPoint(), m_first, m_second, end.GetPoint(), step);
}

void QVVectorCubicBezierCurve::SplitSegment(QVVectorCurve& created, const QVVectorCurve& end, double t) {
  const SCubicBezierSplit split = CubicBezierSplit(GetPoint(), m_first, m_second, end.GetPoint(), t);
  m_first = split.a;
  m_second = split.b;
  created.SetControlPoint(split.c, 0);
  created.SetControlPoint(split.d, 1);
}

void QVVectorCubicBezierCurve::TakeSubSegment(const QVVectorCurve& source, double t0, double t1,
                                              const QVVectorCurve& sourceEnd) {
  const auto* cubic = AsCubic(&source);
  if (cubic == nullptr) return;
  const SPointD e = sourceEnd.GetPoint();
  SPointD start = cubic->GetPoint();
  SPointD c1 = cubic->m_first;
  SPointD c2 = cubic->m_second;
  if (t0 > kEpsilon) {
    const SCubicBezierSplit split = CubicBezierSplit(start, c1, c2, e, t0);
    start = split.split;
    c1 = split.c;
    c2 = split.d;
  }
  if (t1 < 0.99999999) {
    const SCubicBezierSplit split = CubicBezierSplit(start, c1, c2, e, (t1 - t0) / (1 - t0));
    c1 = split.a;
    c2 = split.b;
  }
  m_first = c1;
  m_second = c2;
}

void QVVectorCubicBezierCurve::MakeStraight(const QVVectorCurve& end) {
  m_first = GetPoint();
  m_second = end.GetPoint();
}

void QVVectorCubicBezierCurve::FitControlToTangents(const QVVectorCurve& end) {
  const SPointD p = GetPoint();
  const SPointD n = end.GetPoint();
  m_first = p;
  m_second = n;
  const double chord = Length(Minus(p, n));
  if (chord < kEpsilon) return;
  const double h = chord / 2;
  const auto* before = AsCubic(GetPrevious());
  if (before != nullptr && !(flags & kCorner)) {
    const SPointD v = Minus(p, before->m_second);
    if (v.x * v.x + v.y * v.y > kEpsilon) m_first = HandleAlong(p, v, h);
  }
  const auto* after = AsCubic(&end);
  if (after != nullptr && after->GetNext() != nullptr && !(after->flags & kCorner)) {
    const SPointD w = Minus(n, after->m_first);
    if (w.x * w.x + w.y * w.y > kEpsilon) m_second = HandleAlong(n, w, h);
  }
}

void QVVectorCubicBezierCurve::MergeWithNext(const QVVectorCurve& removed) {
  removed.GetControlPoint(m_second, 1);
}

}  // namespace Quivane
