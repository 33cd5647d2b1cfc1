#include "vector/QVVectorCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "appcore/geometry/ProjectiveTransform.h"
#include "raster/QVTMSplineInfo.h"
#include "raster/SAffineMatrix.h"
#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVVectorDraw.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;
constexpr double kHalfUp = 0.50000001;

double Distance(SPointD a, SPointD b) { return std::hypot(a.x - b.x, a.y - b.y); }

int32_t TruncToInt(double v) { return static_cast<int32_t>(std::trunc(v)); }

double Lerp(double a, double b, double t) { return (1 - t) * a + t * b; }

// Pixel bounds of far-off or undefined points stay inside the 32-bit range.
int32_t ClampToInt(double v) {
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(v < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

// ---- Virtual operations: the straight segment ----

bool QVVectorCurve::GetControlPoint(SPointD& out, int32_t index) const {
  static_cast<void>(out);
  static_cast<void>(index);
  return false;
}

bool QVVectorCurve::SetControlPoint(SPointD point, int32_t index) {
  static_cast<void>(point);
  static_cast<void>(index);
  return false;
}

void QVVectorCurve::SetFromSamplePair(const SVectorPointData& previousSample,
                                      const SVectorPointData& sample) {
  static_cast<void>(previousSample);
  SetPointData(sample);
}

void QVVectorCurve::SetFromSampleWithControl(SPointD control, const SVectorPointData& sample) {
  static_cast<void>(control);
  SetPointData(sample);
}

void QVVectorCurve::SetCornerFromSample(const SVectorPointData& sample) {
  SetPointData(sample);
  flags |= kCorner;
}

void QVVectorCurve::SetFromSamplePairAfterCorner(const SVectorPointData& previousSample,
                                                 const SVectorPointData& sample) {
  static_cast<void>(previousSample);
  SetPointData(sample);
}

void QVVectorCurve::SetControlPointAdjustNext(SPointD point) { static_cast<void>(point); }

void QVVectorCurve::MovePoint(SPointD point) { SetPointRounded(point); }

void QVVectorCurve::SetControlPointAdjustNeighbours(SPointD point, int32_t index) {
  static_cast<void>(point);
  static_cast<void>(index);
}

SRectD QVVectorCurve::GetSegmentBounds(const QVVectorCurve& end) const {
  return SRectD::FromPoints(GetPoint(), end.GetPoint());
}

SPointD QVVectorCurve::PointAt(double t, const QVVectorCurve& end) const {
  return SPointD{Lerp(x, end.x, t), Lerp(y, end.y, t)};
}

double QVVectorCurve::PointAtDistance(double distance, double total, const QVVectorCurve& end,
                                      SPointD& out) const {
  const double t = distance / total;
  out = PointAt(t, end);
  return t;
}

double QVVectorCurve::GetSegmentLength(bool fine, const QVVectorCurve& end) const {
  static_cast<void>(fine);
  return Distance(GetPoint(), end.GetPoint());
}

SPointD QVVectorCurve::TangentAt(double t, const QVVectorCurve& end) const {
  static_cast<void>(t);
  const double length = Distance(GetPoint(), end.GetPoint());
  if (length == 0) return SPointD{0, 0};
  return SPointD{(end.x - x) / length, (end.y - y) / length};
}

double QVVectorCurve::FindNearest(SPointD point, const QVVectorCurve& end, SPointD& nearest) const {
  const double dx = end.x - x;
  const double dy = end.y - y;
  const double squared = dx * dx + dy * dy;
  const double t = squared == 0 ? 0 : ((point.x - x) * dx + (point.y - y) * dy) / squared;
  if (t <= 0) {
    nearest = GetPoint();
    return 0;
  }
  if (t >= 1) {
    nearest = end.GetPoint();
    return 1;
  }
  nearest = SPointD{x + t * dx, y + t * dy};
  return t;
}

double QVVectorCurve::LengthAt(double t, bool fine, const QVVectorCurve& end) const {
  static_cast<void>(fine);
  return Distance(GetPoint(), PointAt(t, end));
}

namespace {

// Crossing of the segment a-b with the line where the first coordinate equals c; the other
// coordinate goes to values. Inclusive ends; a segment along the line gives both ends.
int32_t CrossStraight(double a0, double a1, double b0, double b1, double c, double* values,
                      double* parameters) {
  if (c < std::min(a0, a1) || c > std::max(a0, a1)) return 0;
  if (std::abs(a1 - a0) <= kEpsilon) {
    values[0] = b0;
    parameters[0] = 0;
    values[1] = b1;
    parameters[1] = 1;
    return 2;
  }
  const double t = (c - a0) / (a1 - a0);
  values[0] = Lerp(b0, b1, t);
  parameters[0] = t;
  return 1;
}

}  // namespace

int32_t QVVectorCurve::CrossVertical(double cx, const QVVectorCurve& end, double* values,
                                     double* parameters) const {
  return CrossStraight(x, end.x, y, end.y, cx, values, parameters);
}

int32_t QVVectorCurve::CrossHorizontal(double cy, const QVVectorCurve& end, double* values,
                                       double* parameters) const {
  return CrossStraight(y, end.y, x, end.x, cy, values, parameters);
}

uint32_t QVVectorCurve::OwnerFlags() const { return owner != nullptr ? owner->flags : 0; }

int32_t QVVectorCurve::IntersectLines(SPointD a0, SPointD a1, SPointD b0, SPointD b1,
                                      std::vector<SCurveHit>& out) {
  const double dax = a1.x - a0.x;
  const double day = a1.y - a0.y;
  const double dbx = b1.x - b0.x;
  const double dby = b1.y - b0.y;
  const double det = dax * dby - day * dbx;
  if (std::abs(det) <= kEpsilon) return 0;
  const double t = ((b0.x - a0.x) * dby - (b0.y - a0.y) * dbx) / det;
  const double u = ((b0.x - a0.x) * day - (b0.y - a0.y) * dax) / det;
  if (t < 0 || t > 1 || u < 0 || u > 1) return 0;
  out.push_back(SCurveHit{SPointD{a0.x + t * dax, a0.y + t * day}, t, u});
  return 1;
}

int32_t QVVectorCurve::IntersectFromOther(const QVVectorCurve& end, const QVVectorCurve& other,
                                          const QVVectorCurve& otherEnd, SPointD offset,
                                          std::vector<SCurveHit>& out) const {
  const size_t first = out.size();
  other.IntersectCurve(otherEnd, *this, end, SPointD{-offset.x, -offset.y}, out);
  for (size_t i = first; i < out.size(); ++i) {
    out[i].point.x += offset.x;
    out[i].point.y += offset.y;
    std::swap(out[i].t1, out[i].t2);
  }
  return static_cast<int32_t>(out.size() - first);
}

int32_t QVVectorCurve::IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other,
                                      const QVVectorCurve& otherEnd, SPointD offset,
                                      std::vector<SCurveHit>& out) const {
  // Straight against straight directly; a curve kind works it out from its side.
  constexpr uint32_t kCurveKinds = QVVectorObject::kBezier | QVVectorObject::kCubic | QVVectorObject::kSpline;
  if ((other.OwnerFlags() & QVVectorObject::kStraight) || !(other.OwnerFlags() & kCurveKinds)) {
    const SPointD b0{other.x + offset.x, other.y + offset.y};
    const SPointD b1{otherEnd.x + offset.x, otherEnd.y + offset.y};
    return IntersectLines(GetPoint(), end.GetPoint(), b0, b1, out);
  }
  return IntersectFromOther(end, other, otherEnd, offset, out);
}

int32_t QVVectorCurve::IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                                        std::vector<SCurveHit>& out) const {
  return IntersectLines(GetPoint(), end.GetPoint(), p1, p2, out);
}

void QVVectorCurve::OffsetControlPoints(SPointD offset) { static_cast<void>(offset); }

void QVVectorCurve::TransformControlPoints(const SAffineMatrix& matrix) { static_cast<void>(matrix); }

void QVVectorCurve::MapControlPoints(const SProjectiveTransform& mapper) { static_cast<void>(mapper); }

void QVVectorCurve::MapControlPointsKeepSmooth(const QVTMSplineInfo& mapper) { static_cast<void>(mapper); }

void QVVectorCurve::CopyKindDataFrom(const QVVectorCurve& other) { static_cast<void>(other); }

void QVVectorCurve::ReadKindData(QVImportStream& stream, int64_t end) {
  static_cast<void>(stream);
  static_cast<void>(end);
}

void QVVectorCurve::WriteKindData(QVExportStream& stream) const { static_cast<void>(stream); }

int32_t QVVectorCurve::SampleSegment(const QVVectorCurve& end, int32_t mode, double step, bool subdivide,
                                     double t0, double t1, SPointD* out) const {
  static_cast<void>(mode);
  const SPointD a = PointAt(t0, end);
  const SPointD b = PointAt(t1, end);
  if (!subdivide) {
    out[0] = a;
    out[1] = b;
    return 2;
  }
  const double pieces = Distance(a, b) / step;
  // Also catches a step of 0 or a non-finite length.
  const int32_t n = pieces < kMaxSamples - 1 ? TruncToInt(pieces) + 1 : kMaxSamples - 1;
  out[0] = a;
  for (int32_t k = 1; k < n; ++k) out[k] = PointAt(t0 + k * (t1 - t0) / n, end);
  out[n] = b;
  return n + 1;
}

int32_t QVVectorCurve::GetSubdivisionCount(const QVVectorCurve& end, double step) const {
  static_cast<void>(end);
  static_cast<void>(step);
  return 1;
}

void QVVectorCurve::SplitSegment(QVVectorCurve& created, const QVVectorCurve& end, double t) {
  static_cast<void>(created);
  static_cast<void>(end);
  static_cast<void>(t);
}

void QVVectorCurve::TakeSubSegment(const QVVectorCurve& source, double t0, double t1,
                                   const QVVectorCurve& sourceEnd) {
  static_cast<void>(source);
  static_cast<void>(t0);
  static_cast<void>(t1);
  static_cast<void>(sourceEnd);
}

void QVVectorCurve::MakeStraight(const QVVectorCurve& end) { static_cast<void>(end); }

void QVVectorCurve::FitControlToTangents(const QVVectorCurve& end) { static_cast<void>(end); }

void QVVectorCurve::MergeWithNext(const QVVectorCurve& removed) { static_cast<void>(removed); }

// ---- Links, point and flags ----

QVVectorCurve* QVVectorCurve::GetNext() const {
  if (next != nullptr) return next;
  if (owner != nullptr && owner->IsClosed()) return owner->GetFirstCurve();
  return nullptr;
}

QVVectorCurve* QVVectorCurve::GetPrevious() const {
  if (previous != nullptr) return previous;
  if (owner != nullptr && owner->IsClosed()) return owner->GetLastCurve();
  return nullptr;
}

double QVVectorCurve::RoundSixDecimals(double v) {
  const double a = v * 1e6;
  const int64_t n = static_cast<int64_t>(a >= 0 ? a + kHalfUp : a - kHalfUp);
  return static_cast<double>(n) * 1e-6;
}

double QVVectorCurve::RoundForTest(double v) { return RoundSixDecimals(v) + 5e-7; }

void QVVectorCurve::SetPointRounded(SPointD point) {
  x = RoundSixDecimals(point.x);
  y = RoundSixDecimals(point.y);
}

void QVVectorCurve::SnapToPixel(bool centre) {
  auto snap = [centre](double v) {
    if (centre) return TruncToInt(v < 0 ? v - 0.99999999 : v + kEpsilon) + 0.5 - 0.001;
    return TruncToInt(v < 0 ? v - kHalfUp : v + kHalfUp) + 0.001;
  };
  x = snap(x);
  y = snap(y);
}

void QVVectorCurve::ReadPointData(SVectorPointData& out) const {
  out.pressure = pressure;
  out.tilt = tilt;
  out.velocity = velocity;
  out.rotation = rotation;
  out.fade = fade;
  out.size = size;
  out.density = density;
  out.flags = ((flags & kSizeAbsolute) ? SVectorPointData::kSizeAbsolute : 0) |
              ((flags & kDensityAbsolute) ? SVectorPointData::kDensityAbsolute : 0);
}

void QVVectorCurve::GetPointData(SVectorPointData& out) const {
  out.x = x;
  out.y = y;
  ReadPointData(out);
  out.direction = 0;
}

void QVVectorCurve::SetPointData(const SVectorPointData& record) {
  x = record.x;
  y = record.y;
  pressure = static_cast<float>(record.pressure);
  tilt = static_cast<float>(record.tilt);
  velocity = static_cast<float>(record.velocity);
  rotation = static_cast<float>(record.rotation);
  fade = static_cast<float>(record.fade);
  size = static_cast<float>(record.size);
  density = static_cast<float>(record.density);
  flags &= ~(kSizeAbsolute | kDensityAbsolute);
  if (record.flags & SVectorPointData::kSizeAbsolute) flags |= kSizeAbsolute;
  if (record.flags & SVectorPointData::kDensityAbsolute) flags |= kDensityAbsolute;
}

void QVVectorCurve::SetSelectionBits(uint32_t bits, bool on) {
  if (on) {
    flags |= bits;
    if (owner != nullptr) owner->flags |= QVVectorObject::kNodesSelected;
  } else {
    flags &= ~bits;
    if (owner != nullptr) owner->UpdateSelectionSummary();
  }
}

void QVVectorCurve::ClearSelection(bool updateOwner) {
  flags &= ~kSelectionMask;
  if (updateOwner && owner != nullptr) owner->UpdateSelectionSummary();
}

void QVVectorCurve::SetCornerTip(double length, SPointD direction) {
  tipLength = static_cast<float>(length);
  tipDirectionX = static_cast<float>(direction.x);
  tipDirectionY = static_cast<float>(direction.y);
  flags |= kCorner | kTipValid;
}

void QVVectorCurve::CopyFrom(const QVVectorCurve& other) {
  x = other.x;
  y = other.y;
  bounds = other.bounds;
  flags = other.flags & kStoredMask;
  pressure = other.pressure;
  tilt = other.tilt;
  velocity = other.velocity;
  rotation = other.rotation;
  fade = other.fade;
  size = other.size;
  density = other.density;
  tipLength = other.tipLength;
  tipDirectionX = other.tipDirectionX;
  tipDirectionY = other.tipDirectionY;
  plotCarry = other.plotCarry;
  plotSeed = other.plotSeed;
  plotCount = other.plotCount;
  CopyKindDataFrom(other);
}

void QVVectorCurve::Offset(int32_t dx, int32_t dy) {
  bounds.Offset(dx, dy);
  x += dx;
  y += dy;
  OffsetControlPoints(SPointD{static_cast<double>(dx), static_cast<double>(dy)});
}

void QVVectorCurve::Transform(const SAffineMatrix& matrix, double scale) {
  const SPointD p = matrix.Apply(GetPoint());
  x = p.x;
  y = p.y;
  if (flags & kExplicitTip) {
    const double dx = matrix.a * tipDirectionX + matrix.b * tipDirectionY;
    const double dy = matrix.c * tipDirectionX + matrix.d * tipDirectionY;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
      tipDirectionX = static_cast<float>(dx / length);
      tipDirectionY = static_cast<float>(dy / length);
    }
    tipLength = static_cast<float>(tipLength * scale);
  }
  TransformControlPoints(matrix);
}

template <class Map>
void QVVectorCurve::MapPointData(Map map, bool useLocalScale, double scale, double leastTip) {
  const SPointD p = GetPoint();
  SPointD mapped;
  if (!map(p, mapped)) return;
  double factor = scale;
  SPointD stepX;
  SPointD stepY;
  if (useLocalScale && map(SPointD{p.x + 1, p.y}, stepX) && map(SPointD{p.x, p.y + 1}, stepY)) {
    factor = (Distance(stepX, mapped) + Distance(stepY, mapped)) / 2;
  }
  size = static_cast<float>(size * factor);
  SPointD tipEnd;
  if ((flags & kExplicitTip) &&
      map(SPointD{p.x + tipLength * tipDirectionX, p.y + tipLength * tipDirectionY}, tipEnd)) {
    const double length = Distance(tipEnd, mapped);
    if (length > leastTip) {
      tipDirectionX = static_cast<float>((tipEnd.x - mapped.x) / length);
      tipDirectionY = static_cast<float>((tipEnd.y - mapped.y) / length);
      if (useLocalScale) tipLength = static_cast<float>(length);
    }
  }
  x = mapped.x;
  y = mapped.y;
}

void QVVectorCurve::MapThrough(const SProjectiveTransform& mapper, bool useLocalScale, double scale) {
  MapPointData([&mapper](SPointD in,
                         SPointD& out) { return MapPointProjective(mapper, in.x, in.y, out.x, out.y) != 0; },
               useLocalScale, scale, 0.0);
  if (GetNext() != nullptr) MapControlPoints(mapper);
}

void QVVectorCurve::MapThroughSmooth(const QVTMSplineInfo& mapper, bool useLocalScale, double scale) {
  MapPointData(
      [&mapper](SPointD in, SPointD& out) {
        out = mapper.MapPoint(in.x, in.y);
        return true;
      },
      useLocalScale, scale, 1e-6);
  MapControlPointsKeepSmooth(mapper);
}

// ---- Segment operations with the node's own end ----

SPointD QVVectorCurve::PointAt(double t) const {
  const QVVectorCurve* end = GetNext();
  return end != nullptr ? PointAt(t, *end) : GetPoint();
}

double QVVectorCurve::GetSegmentLength() const {
  const QVVectorCurve* end = GetNext();
  return end != nullptr ? GetSegmentLength(false, *end) : 0;
}

SPointD QVVectorCurve::TangentAt(double t) const {
  const QVVectorCurve* end = GetNext();
  const SPointD tangent = end != nullptr ? TangentAt(t, *end) : SPointD{0, 0};
  if (tangent.x == 0 && tangent.y == 0 && previous != nullptr) return previous->TangentAt(1);
  return tangent;
}

double QVVectorCurve::FindNearest(SPointD point, SPointD& nearest) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) {
    nearest = GetPoint();
    return 0;
  }
  return FindNearest(point, *end, nearest);
}

double QVVectorCurve::PointAtDistance(double distance, double total, SPointD& out) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) {
    out = GetPoint();
    return 0;
  }
  return PointAtDistance(distance, total, *end, out);
}

double QVVectorCurve::LengthAt(double t) const {
  const QVVectorCurve* end = GetNext();
  return end != nullptr ? LengthAt(t, false, *end) : 0;
}

bool QVVectorCurve::CrossesRect(const SRect& rect) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) return false;
  double values[4];
  double parameters[4];
  for (const int32_t edge : {rect.left, rect.right}) {
    if (edge <= bounds.left || edge >= bounds.right) continue;
    const int32_t n = CrossVertical(edge, *end, values, parameters);
    for (int32_t i = 0; i < n; ++i) {
      if (rect.top <= values[i] && values[i] < rect.bottom) return true;
    }
  }
  for (const int32_t edge : {rect.top, rect.bottom}) {
    if (edge <= bounds.top || edge >= bounds.bottom) continue;
    const int32_t n = CrossHorizontal(edge, *end, values, parameters);
    for (int32_t i = 0; i < n; ++i) {
      if (rect.left <= values[i] && values[i] < rect.right) return true;
    }
  }
  return false;
}

int32_t QVVectorCurve::IntersectWith(const QVVectorCurve& other, SPointD offset,
                                     std::vector<SCurveHit>& out) const {
  const QVVectorCurve* end = GetNext();
  const QVVectorCurve* otherEnd = other.GetNext();
  if (end == nullptr || otherEnd == nullptr) return 0;
  return IntersectCurve(*end, other, *otherEnd, offset, out);
}

int32_t QVVectorCurve::IntersectSegment(SPointD p1, SPointD p2, std::vector<SCurveHit>& out) const {
  const QVVectorCurve* end = GetNext();
  return end != nullptr ? IntersectSegment(*end, p1, p2, out) : 0;
}

int32_t QVVectorCurve::SampleCoarse(int32_t mode, SPointD* out) const {
  const QVVectorCurve* end = GetNext();
  if (mode == 1) {
    // The span this node would have with its successor gone.
    if (end == nullptr) return 0;
    end = end->GetNext();
  }
  if (end == nullptr) {
    out[0] = GetPoint();
    return 1;
  }
  return SampleSegment(*end, mode, 4.0, false, 0, 1, out);
}

int32_t QVVectorCurve::Sample(double step, bool subdivide, SPointD* out) const {
  return SampleRange(step, subdivide, 0, 1, out);
}

int32_t QVVectorCurve::SampleRange(double step, bool subdivide, double t0, double t1, SPointD* out) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) {
    out[0] = GetPoint();
    return 1;
  }
  return SampleSegment(*end, 0, step, subdivide, t0, t1, out);
}

int32_t QVVectorCurve::GetSubdivisionCount(double step) const {
  const QVVectorCurve* end = GetNext();
  return end != nullptr ? GetSubdivisionCount(*end, step) : 0;
}

void QVVectorCurve::EmitSamples(QVVectorDraw& drawer) const {
  if ((flags & kCorner) || GetPrevious() == nullptr) drawer.DrawTipOutline(GetPoint());
  SPointD samples[kMaxSamples];
  const int32_t n = Sample(drawer.GetStep(), false, samples);
  for (int32_t i = 0; i < n; ++i) {
    const SPointD tangent = TangentAt(n > 1 ? static_cast<double>(i) / (n - 1) : 0);
    if (std::abs(tangent.x) <= kEpsilon && std::abs(tangent.y) <= kEpsilon) continue;
    drawer.DrawOutlineStep(samples[i], tangent);
  }
}

void QVVectorCurve::DrawSegment(QVVectorDraw& drawer) const {
  SPointD samples[kMaxSamples];
  const int32_t n = Sample(drawer.GetStep(), false, samples);
  for (int32_t i = 1; i < n; ++i) drawer.DrawLine(samples[i - 1], samples[i]);
}

void QVVectorCurve::TakeSubSegment(double t0, double t1) {
  if (const QVVectorCurve* end = GetNext()) TakeSubSegment(*this, t0, t1, *end);
}

void QVVectorCurve::MakeStraight() {
  if (const QVVectorCurve* end = GetNext()) MakeStraight(*end);
}

void QVVectorCurve::FitControlToTangents() {
  if (const QVVectorCurve* end = GetNext()) FitControlToTangents(*end);
}

void QVVectorCurve::RemoveFromPath() {
  QVVectorCurve* before = GetPrevious();
  if (before != nullptr && before != this && GetNext() != nullptr) before->MergeWithNext(*this);
  owner->RemoveCurve(this);
}

QVVectorCurve* QVVectorCurve::SplitAt(double t, double minimumDistance) {
  QVVectorCurve* end = GetNext();
  if (end == nullptr) return nullptr;
  SVectorPointData record;
  InterpolatePointData(t, record);
  const SPointD point{record.x, record.y};
  if (minimumDistance > kEpsilon &&
      (Distance(point, end->GetPoint()) < minimumDistance || Distance(point, GetPoint()) < minimumDistance)) {
    return nullptr;
  }
  QVVectorCurve* created = next != nullptr ? owner->InsertCurveBefore(next) : owner->AppendCurve();
  created->SetPointData(record);
  if (owner->flags & QVVectorObject::kStraight) created->flags |= kCorner;
  SplitSegment(*created, *end, t);
  return created;
}

void QVVectorCurve::CollectCrossingsX(double cx, std::vector<double>& values) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr || !(bounds.left < cx && cx < bounds.right)) return;
  double found[4];
  double parameters[4];
  const int32_t n = CrossVertical(cx, *end, found, parameters);
  values.insert(values.end(), found, found + n);
}

void QVVectorCurve::CollectCrossingsY(double cy, std::vector<double>& values) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr || !(bounds.top < cy && cy < bounds.bottom)) return;
  double found[4];
  double parameters[4];
  const int32_t n = CrossHorizontal(cy, *end, found, parameters);
  values.insert(values.end(), found, found + n);
}

void QVVectorCurve::AppendOutlinePoints(QVVectorDraw& drawer) const {
  const SPoint origin = drawer.GetOrigin();
  auto add = [&](SPointD p) { drawer.AddPoint(SPointD{p.x - origin.x, p.y - origin.y}); };
  add(GetPoint());
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) return;
  SPointD samples[kMaxSamples];
  const int32_t n = SampleSegment(*end, 0, drawer.GetStep(), false, 0, 1, samples);
  for (int32_t i = 1; i < n - 1; ++i) add(samples[i]);
  if (next == nullptr) add(end->GetPoint());
}

// ---- Point data, bounds and plotting ----

double QVVectorCurve::AngleLerp(double a, double b, double t) {
  double d = b - a;
  if (d > 180) {
    d -= 360;
  } else if (d < -180) {
    d += 360;
  }
  double r = a + d * t;
  if (!std::isfinite(r)) return r;
  while (r > 360) r -= 360;
  while (r < 0) r += 360;
  return r;
}

double QVVectorCurve::DirectionAngle(SPointD v) {
  if (v.x > 0) {
    const double degrees = std::atan(v.y / v.x) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
  }
  if (v.x < 0) return std::atan(v.y / v.x) * 180 / std::numbers::pi + 180;
  return v.y >= 0 ? 90 : 270;
}

template <class Adjust>
void QVVectorCurve::SegmentFactors(const QVVectorCurve& end, Adjust adjust, bool wantDirection,
                                   double factors[4]) const {
  // factors: start size, start density, end size, end density.
  factors[0] = size;
  factors[1] = density;
  factors[2] = end.size;
  factors[3] = end.density;
  auto adjusted = [&](const QVVectorCurve& from, double& s, double& d) {
    SVectorPointData record;
    from.GetPointData(record);
    if (wantDirection) record.direction = DirectionAngle(from.TangentAt(0));
    adjust(record);
    s = record.size;
    d = record.density;
  };
  if (flags & kStartExtension) adjusted(end, factors[0], factors[1]);
  if (end.flags & kEndExtension) adjusted(*this, factors[2], factors[3]);
}

void QVVectorCurve::ApplyAbsoluteRule(const QVVectorCurve& end, const double factors[4], double t,
                                      SVectorPointData& out) const {
  const double u = 1 - t;
  out.flags &= ~(SVectorPointData::kSizeAbsolute | SVectorPointData::kDensityAbsolute);
  auto mix = [&](uint32_t bit, int32_t recordBit, double start, double finish, double& value) {
    const bool own = (flags & bit) != 0;
    const bool other = (end.flags & bit) != 0;
    if (own && !other) {
      value = finish;
    } else if (!own && other) {
      value = start;
    } else {
      value = u * start + t * finish;
      if (own) out.flags |= recordBit;
    }
  };
  mix(kSizeAbsolute, SVectorPointData::kSizeAbsolute, factors[0], factors[2], out.size);
  mix(kDensityAbsolute, SVectorPointData::kDensityAbsolute, factors[1], factors[3], out.density);
}

namespace {

// Pressure, tilt, velocity, fade and rotation between two nodes.
void MixPenData(const QVVectorCurve& a, const QVVectorCurve& b, double t, SVectorPointData& out) {
  out.pressure = Lerp(a.pressure, b.pressure, t);
  out.tilt = Lerp(a.tilt, b.tilt, t);
  out.velocity = Lerp(a.velocity, b.velocity, t);
  out.fade = Lerp(a.fade, b.fade, t);
  out.rotation =
      (a.rotation == 0 && b.rotation == 0) ? 0 : QVVectorCurve::AngleLerp(a.rotation, b.rotation, t);
}

}  // namespace

void QVVectorCurve::InterpolatePointData(double t, SVectorPointData& out) const {
  const QVVectorCurve* end = GetNext();
  if (end == nullptr) {
    const double direction = out.direction;
    GetPointData(out);
    out.direction = direction;
    return;
  }
  const SPointD point = PointAt(t, *end);
  out.x = point.x;
  out.y = point.y;
  MixPenData(*this, *end, t, out);
  double factors[4];
  SegmentFactors(
      *end, [this](SVectorPointData& record) { owner->AdjustPointData(record); }, false, factors);
  ApplyAbsoluteRule(*end, factors, t, out);
}

void QVVectorCurve::OutlineOffsetAt(SPointD& out, double t) const {
  const auto style = owner != nullptr ? owner->GetBrushStyle() : nullptr;
  if (!style) {
    out = SPointD{0, 0};
    return;
  }
  SVectorPointData record;
  InterpolatePointData(t, record);
  out = style->OutlineOffset(record, owner->GetWidth(), TangentAt(t));
}

void QVVectorCurve::UpdateBounds() {
  const auto style = owner != nullptr ? owner->GetBrushStyle() : nullptr;
  const double width = owner != nullptr ? owner->GetWidth() : 0;
  auto radius = [&](const QVVectorCurve& node) {
    if (!style) return 0.0;
    SVectorPointData record;
    node.GetPointData(record);
    return style->FootprintRadius(record, width, true);
  };
  const double r0 = radius(*this);
  const QVVectorCurve* end = GetNext();
  SRectD rect{GetPoint(), GetPoint()};
  double r = r0;
  if (end != nullptr) {
    rect = GetSegmentBounds(*end);
    r = std::max(r0, radius(*end));
  }
  rect.leftTop.x -= r;
  rect.leftTop.y -= r;
  rect.rightBottom.x += r;
  rect.rightBottom.y += r;
  if (flags & kTipValid) {
    const double half = 0.2 * r0;
    const double tx = x + tipLength * tipDirectionX;
    const double ty = y + tipLength * tipDirectionY;
    rect.leftTop.x = std::min(rect.leftTop.x, tx - half);
    rect.leftTop.y = std::min(rect.leftTop.y, ty - half);
    rect.rightBottom.x = std::max(rect.rightBottom.x, tx + half);
    rect.rightBottom.y = std::max(rect.rightBottom.y, ty + half);
  }
  bounds = SRect{ClampToInt(std::floor(rect.leftTop.x)), ClampToInt(std::floor(rect.leftTop.y)),
                 ClampToInt(std::ceil(rect.rightBottom.x)), ClampToInt(std::ceil(rect.rightBottom.y))};
}

void QVVectorCurve::ConvertSizeToAbsolute() {
  const auto style = owner != nullptr ? owner->GetBrushStyle() : nullptr;
  if ((flags & kSizeAbsolute) || !style) return;
  const double width = owner->GetWidth();
  // A zero width has no factor to carry over: the size stays relative.
  if (width == 0) return;
  SVectorPointData record;
  GetPointData(record);
  size = static_cast<float>(size * style->EffectiveSize(record, width) / width);
  flags |= kSizeAbsolute;
}

void QVVectorCurve::ConvertDensityToAbsolute() {
  const auto style = owner != nullptr ? owner->GetBrushStyle() : nullptr;
  if ((flags & kDensityAbsolute) || !style) return;
  const double base = style->GetBaseDensity();
  if (base == 0) return;
  SVectorPointData record;
  GetPointData(record);
  density = static_cast<float>(density * style->EffectiveDensity(record) / base);
  flags |= kDensityAbsolute;
}

void QVVectorCurve::PlotSegment(QVBrushPlot& plotter, bool wantDirection, bool dabAtEveryNode,
                                bool dabAtClosingEnd, SPlotState& state, bool storeState,
                                bool testVisibility) {
  if (storeState) {
    plotSeed = state.seed;
    plotCount = state.count;
    plotCarry = static_cast<float>(state.distance);
    // The pass goes on from the narrowed carry, as a partial redraw from here will.
    state.distance = plotCarry;
  } else {
    state.seed = plotSeed;
    state.count = plotCount;
    state.distance = plotCarry;
  }
  if (flags & kTipValid) PlotCornerTip(plotter, wantDirection, state.count, testVisibility);

  const QVVectorCurve* end = GetNext();
  if (end == nullptr) {
    if (std::abs(state.distance) > kEpsilon || (flags & kEndExtension)) return;
    if (wantDirection && !(previous == nullptr && !dabAtClosingEnd)) return;
    SVectorPointData record;
    GetPointData(record);
    const bool visible = !testVisibility || owner->IsPointVisible(GetPoint());
    plotter.PlotDab(record, visible, state);
    return;
  }

  double factors[4];
  SegmentFactors(
      *end, [&plotter](SVectorPointData& record) { plotter.AdjustPointData(record); }, wantDirection,
      factors);
  const double length = GetSegmentLength(false, *end);
  double pos = state.distance;
  if (dabAtEveryNode && pos >= length) pos = -kEpsilon;
  for (;;) {
    bool last = false;
    if (pos >= length) {
      if (!(dabAtClosingEnd && next == nullptr)) break;
      last = true;
      pos = length;
    }
    SVectorPointData record;
    SPointD point = GetPoint();
    double t = 0;
    if (length > kEpsilon) t = PointAtDistance(pos, length, *end, point);
    record.x = point.x;
    record.y = point.y;
    MixPenData(*this, *end, t, record);
    record.direction = 0;
    bool visible = true;
    if (wantDirection) {
      if (previous != nullptr || state.distance != 0 || dabAtClosingEnd) {
        const SPointD tangent = last ? end->TangentAt(0) : TangentAt(t);
        record.direction = DirectionAngle(tangent);
      } else {
        visible = false;
      }
    }
    ApplyAbsoluteRule(*end, factors, t, record);
    if (testVisibility && visible) visible = owner->IsPointVisible(point);
    plotter.PlotDab(record, visible, state);
    // A plotter that does not advance would walk forever.
    if (last || !(state.distance > 0)) break;
    pos += state.distance;
  }
  state.distance = pos - length;
}

void QVVectorCurve::PlotCornerTip(QVBrushPlot& plotter, bool wantDirection, int32_t count,
                                  bool testVisibility) {
  SVectorPointData record;
  GetPointData(record);
  record.direction = wantDirection ? DirectionAngle(TangentAt(0)) : 0;
  SPlotState local{plotSeed, count, 0};
  SVectorPointData tipEnd = record;
  plotter.AdjustPointData(tipEnd);
  const double endSize = tipEnd.size;
  const double endDensity = tipEnd.density;
  const double length = tipLength;
  double pos = 0;
  while (pos < length) {
    const double u = pos / length;
    record.x = x + u * length * tipDirectionX;
    record.y = y + u * length * tipDirectionY;
    record.size = (u * endSize + (1 - u)) * size;
    record.density = (u * endDensity + (1 - u)) * density;
    const bool visible = !testVisibility || owner->IsPointVisible(SPointD{record.x, record.y});
    plotter.PlotDab(record, visible, local);
    if (!(local.distance > 0)) break;
    pos += local.distance;
  }
}

}  // namespace Quivane
