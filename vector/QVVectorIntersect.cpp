#include "vector/QVVectorIntersect.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "appcore/SRectD.h"
#include "appcore/geometry/ChainCodeStep.h"
#include "appcore/geometry/PolygonGeometry.h"
#include "foundation/services/PointRounding.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/brush/QVBrushStyle.h"
#include "vector/QVVectorCurve.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;

// The floor with an upward tolerance of 1e-8, as everywhere sub-pixel points meet pixels.
int32_t FloorToInt(double v) {
  return static_cast<int32_t>(std::trunc(v < 0 ? v - 0.99999999 : v + kEpsilon));
}

int32_t Wrap(int32_t direction) { return ((direction % 8) + 8) % 8; }

// The chain code leading from cell `from` to cell `to`.
int32_t DirectionBetween(SPoint from, SPoint to) {
  if (from.x < to.x) return from.y < to.y ? 7 : (from.y > to.y ? 1 : 0);
  if (from.x > to.x) return from.y < to.y ? 5 : (from.y > to.y ? 3 : 4);
  return from.y < to.y ? 6 : 2;
}

bool Overlap(const SRect& a, const SRect& b) {
  return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

SRect Shifted(SRect rect, SPoint offset) {
  rect.Offset(offset.x, offset.y);
  return rect;
}

// Composite modes that only take paint away; their strokes on other layers cut nothing.
bool IsErasingStroke(const QVVectorObject& object) {
  const auto style = object.GetBrushStyle();
  return style && (style->GetCompositeMode() == 27 || style->GetCompositeMode() == 35);
}

}  // namespace

QVVectorIntersect::QVVectorIntersect() = default;

QVVectorIntersect::~QVVectorIntersect() = default;

void QVVectorIntersect::ReleaseMask() {
  m_accessor.reset();
  m_mask.reset();
}

void QVVectorIntersect::SetRect(const SRect& rect) {
  ReleaseMask();
  m_bounds = rect;
  m_offset = SPoint{};
  m_maskFlag = 0;
  m_polygonFlag = 0;
  m_active = 1;
}

void QVVectorIntersect::SetPolygon(const SPointD* points, int32_t count) {
  ReleaseMask();
  m_offset = SPoint{};
  m_maskFlag = 0;
  m_active = 1;
  m_polygonFlag = 1;
  const int32_t n = count > 0 ? count : 0;
  m_bounds = SRectD::GetPointsBounds(points, n).GetEnclosingRect();
  m_points.assign(points, points + n);
}

void QVVectorIntersect::SetMask(const std::shared_ptr<QVVOffscreen>& mask, SPoint offset,
                                const SRect& limit) {
  assert(mask != nullptr);
  m_mask = mask;
  m_offset = offset;
  m_maskFlag = 1;
  m_active = 1;
  m_polygonFlag = 0;
  m_bounds = SRect{};
  if (mask->GetAllocatedBounds(m_bounds) != 0 && m_bounds.Intersect(limit) != 0) {
    m_bounds.Offset(offset.x, offset.y);
  }
  m_accessor = std::make_unique<QVVOffscreenAccessor>(mask.get());
  m_accessor->BeginAll(0);
}

QVVectorIntersect::Kind QVVectorIntersect::GetKind() const {
  if (m_maskFlag != 0) return Kind::kMask;
  return m_polygonFlag != 0 ? Kind::kPolygon : Kind::kRectangle;
}

bool QVVectorIntersect::OverlapsStrictly(const SRect& rect) const {
  return rect.left < m_bounds.right && rect.right > m_bounds.left && rect.top < m_bounds.bottom &&
         rect.bottom > m_bounds.top;
}

bool QVVectorIntersect::Contains(const SRect& rect) const {
  return rect.left >= m_bounds.left && rect.right <= m_bounds.right && rect.top >= m_bounds.top &&
         rect.bottom <= m_bounds.bottom;
}

int32_t QVVectorIntersect::ContainsPoint(SPointD point) const {
  if (m_active == 0) return 1;
  if (point.x < m_bounds.left || point.x >= m_bounds.right || point.y < m_bounds.top ||
      point.y >= m_bounds.bottom)
    return 0;
  switch (GetKind()) {
    case Kind::kMask:
      return IsMaskPixelSet(FloorToInt(point.x) - m_offset.x, FloorToInt(point.y) - m_offset.y);
    case Kind::kPolygon:
      return m_points.size() >= 3 &&
                     PointInPolygon(point, m_points.data(), static_cast<int32_t>(m_points.size()))
                 ? 1
                 : 0;
    case Kind::kRectangle:
      break;
  }
  return 1;
}

int32_t QVVectorIntersect::TestCurve(const QVVectorCurve& curve, bool all) const {
  if (m_active == 0) return 1;
  if (!OverlapsStrictly(curve.bounds)) return 0;
  // With all, one point outside decides; without, one point inside.
  const int32_t decisive = all ? 0 : 1;
  const QVVectorCurve* end = curve.GetNext();
  if (ContainsPoint(curve.GetPoint()) == decisive) return decisive;
  if (end != nullptr && ContainsPoint(end->GetPoint()) == decisive) return decisive;
  if (GetKind() != Kind::kRectangle) {
    const int32_t n = static_cast<int32_t>(std::trunc(curve.GetSegmentLength() + 0.50000001));
    for (int32_t i = 1; i < n; ++i) {
      if (ContainsPoint(curve.PointAt(static_cast<double>(i) / n)) == decisive) return decisive;
    }
    return all ? 1 : 0;
  }
  if (Contains(curve.bounds)) return 1;
  const int32_t crosses = curve.CrossesRect(m_bounds) ? 1 : 0;
  return all ? 1 - crosses : crosses;
}

int32_t QVVectorIntersect::TestObject(const QVVectorObject& object, bool all) const {
  if (m_active == 0) return 1;
  if (!OverlapsStrictly(object.GetBounds())) return 0;
  if (GetKind() == Kind::kRectangle && Contains(object.GetBounds())) return 1;
  const int32_t decisive = all ? 0 : 1;
  for (const QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    if (TestCurve(*node, all) == decisive) return decisive;
  }
  return all ? 1 : 0;
}

int32_t QVVectorIntersect::FindCurveCrossings(QVVectorCurve& curve, int32_t shape, int32_t& inside,
                                              std::vector<SVectorCutPoint>& out) const {
  if (m_active == 0) return 0;
  if (!OverlapsStrictly(curve.bounds) && inside == 0) return 0;
  int32_t n = 1;
  if (GetKind() != Kind::kRectangle || !Contains(curve.bounds)) {
    n = FloorToInt(2 * curve.GetSegmentLength());
    if (n <= 0) n = 1;
  }
  const bool closing = curve.next == nullptr && curve.owner != nullptr && curve.owner->IsClosed();
  const int32_t samples = closing ? n + 1 : n;
  const double step = 1.0 / n;
  int32_t state = inside;
  bool appended = false;
  double t = 0;
  SPointD previous = curve.PointAt(0);
  for (int32_t k = 0; k < samples;) {
    const SPointD point = curve.PointAt(t);
    const int32_t s = ContainsPoint(point);
    if (s == state) {
      k += 1;
      t += step;
    } else {
      SVectorCutPoint record;
      record.kind = s != 0 ? SVectorCutPoint::kEnter : SVectorCutPoint::kLeave;
      record.shape = shape;
      record.curve = &curve;
      record.t = t;
      record.point = point;
      if (shape != 0) {
        const SPointD v = SideVector(curve, t, point, previous, s);
        record.sideA = SPointD{point.x + v.x, point.y + v.y};
        record.sideB = SPointD{point.x - v.x, point.y - v.y};
      }
      out.push_back(record);
      appended = true;
      // The next three samples are skipped so that a flickering border gives one record.
      k += 4;
      t += 4 * step;
    }
    state = s;
    previous = point;
  }
  inside = state;
  return appended ? 1 : 0;
}

int32_t QVVectorIntersect::FindCrossings(QVVectorObject& object, int32_t shape, int32_t& inside,
                                         std::vector<SVectorCutPoint>& out) const {
  if (m_active == 0) return 0;
  if (!OverlapsStrictly(object.GetBounds()) && inside == 0) return 0;
  int32_t found = 0;
  for (QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    found |= FindCurveCrossings(*node, shape, inside, out);
  }
  return found;
}

// The direction of the boundary at a crossing from `previous` to `point`, the new state
// being `state`.
SPointD QVVectorIntersect::SideVector(const QVVectorCurve& curve, double t, SPointD point, SPointD previous,
                                      int32_t state) const {
  SPointD v{0, 0};
  if (GetKind() == Kind::kRectangle) {
    const SPointD first = StepAlongNearestEdge(point, -kSideSteps);
    const SPointD second = StepAlongNearestEdge(point, kSideSteps);
    v = SPointD{first.x - second.x, first.y - second.y};
  } else if (GetKind() == Kind::kMask) {
    const SPointD in = state != 0 ? point : previous;
    const SPointD outside = state != 0 ? previous : point;
    SPointD first;
    SPointD second;
    TraceMaskBoundary(in, outside, kSideSteps, first, second);
    v = SPointD{first.x - second.x, first.y - second.y};
    if (v.x * v.x + v.y * v.y <= 2) {
      TraceMaskBoundary(in, outside, 2, first, second);
      v = SPointD{first.x - second.x, first.y - second.y};
    }
  }
  // A polygon has no boundary to trace: its side points stand across the line instead.
  if (std::fabs(v.x) <= kEpsilon && std::fabs(v.y) <= kEpsilon) {
    const SPointD tangent = curve.TangentAt(t);
    v = SPointD{tangent.y, -tangent.x};
  }
  return v;
}

int32_t QVVectorIntersect::IsMaskPixelSet(int32_t x, int32_t y) const {
  if (m_accessor == nullptr || m_accessor->MoveTo(x, y) == 0) return 0;
  const uint8_t* sample = m_accessor->GetAlpha();
  if (sample == nullptr) return 0;
  switch (m_accessor->GetChannelBytes()) {
    case 1:
      return sample[0] >= 0x80 ? 1 : 0;
    case 2: {
      uint16_t value;
      std::memcpy(&value, sample, sizeof value);
      return value >= 0x8000 ? 1 : 0;
    }
    case 4: {
      uint32_t value;
      std::memcpy(&value, sample, sizeof value);
      return value >= 0x80000000U ? 1 : 0;
    }
    default:
      return 0;
  }
}

bool QVVectorIntersect::IsUsableCell(SPoint cell) const {
  const int32_t x = cell.x + m_offset.x;
  const int32_t y = cell.y + m_offset.y;
  return x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom &&
         IsMaskPixelSet(cell.x, cell.y) != 0;
}

// `steps` steps from `cell`, each turning a quarter against `turn` and then trying the edge
// directions in the sense of `turn`; a step where every try fails takes the last one anyway.
SPoint QVVectorIntersect::WalkBoundary(SPoint cell, int32_t direction, int32_t turn, int32_t tries,
                                       int32_t steps) const {
  for (int32_t step = 0; step < steps; ++step) {
    direction = Wrap(direction - turn);
    int32_t d = direction;
    bool moved = false;
    for (int32_t attempt = 0; attempt < tries; ++attempt, d = Wrap(d + turn)) {
      const SPoint neighbour = ChainCodeStep(d, cell.x, cell.y);
      if (IsUsableCell(neighbour)) {
        cell = neighbour;
        direction = d;
        moved = true;
        break;
      }
    }
    if (!moved) cell = ChainCodeStep(Wrap(d - turn), cell.x, cell.y);
  }
  return cell;
}

void QVVectorIntersect::TraceMaskBoundary(SPointD inside, SPointD outside, int32_t steps, SPointD& first,
                                          SPointD& second) const {
  const SPoint p{FloorToInt(inside.x) - m_offset.x, FloorToInt(inside.y) - m_offset.y};
  const SPoint q{FloorToInt(outside.x) - m_offset.x, FloorToInt(outside.y) - m_offset.y};
  const int32_t m = DirectionBetween(q, p);
  const SPoint a = WalkBoundary(p, Wrap(m + (m & 1)), -2, 4, steps);
  const SPoint b = WalkBoundary(p, m & ~1, 2, 8, steps);
  first = SPointD{static_cast<double>(a.x + m_offset.x), static_cast<double>(a.y + m_offset.y)};
  second = SPointD{static_cast<double>(b.x + m_offset.x), static_cast<double>(b.y + m_offset.y)};
}

SPointD QVVectorIntersect::StepAlongNearestEdge(SPointD point, double distance) const {
  const double gaps[4] = {std::fabs(point.x - m_bounds.left), std::fabs(point.x - m_bounds.right),
                          std::fabs(point.y - m_bounds.top), std::fabs(point.y - m_bounds.bottom)};
  int32_t side = 0;
  for (int32_t i = 1; i < 4; ++i) {
    if (gaps[i] < gaps[side]) side = i;
  }
  switch (side) {
    case 0:
      return SPointD{point.x, point.y + distance};
    case 1:
      return SPointD{point.x, point.y - distance};
    case 2:
      return SPointD{point.x - distance, point.y};
    default:
      return SPointD{point.x + distance, point.y};
  }
}

void QVVectorIntersect::InitCurveCrossing(SVectorCutPoint& record, int32_t hasDirection, SPointD point,
                                          QVVectorCurve* curve, double t, const QVVectorCurve& other,
                                          double otherT) {
  record.kind = SVectorCutPoint::kLineCrossing;
  record.shape = hasDirection;
  record.curve = curve;
  record.t = t;
  record.point = point;
  record.sideA = SPointD{};
  record.sideB = SPointD{};
  if (hasDirection == 0) return;
  const SPointD tangent = other.TangentAt(otherT);
  record.sideA = SPointD{point.x + tangent.x, point.y + tangent.y};
  record.sideB = SPointD{point.x - tangent.x, point.y - tangent.y};
}

int32_t QVVectorIntersect::IntersectProbes(QVVectorCurve& curve, bool same, int32_t shape,
                                           const std::vector<SVectorEndSegment>& probes,
                                           std::vector<SCurveHit>& hits, std::vector<SVectorCutPoint>& out,
                                           std::vector<bool>& met) {
  int32_t found = 0;
  for (size_t i = 0; i < probes.size(); ++i) {
    if (!Overlap(probes[i].bounds, curve.bounds)) continue;
    if (probes[i].Intersect(curve, same, shape, hits, out) != 0) {
      met[i] = true;
      found = 1;
    }
  }
  return found;
}

int32_t QVVectorIntersect::IntersectObjects(QVVectorObject& a, QVVectorObject& b, SPoint offset,
                                            int32_t shape, std::vector<SVectorCutPoint>& out) {
  const bool same = &a == &b;
  const SPointD shift{static_cast<double>(offset.x), static_cast<double>(offset.y)};
  std::vector<SVectorEndSegment> probes;
  if (!b.IsClosed()) {
    b.BuildEndGapSegments(true, shift, probes);
    b.BuildEndGapSegments(false, shift, probes);
  }
  std::vector<SCurveHit> hits;
  int32_t found = 0;
  bool secondLook = false;
  for (QVVectorCurve* curve = a.GetFirstCurve(); curve != nullptr; curve = curve->next) {
    const QVVectorCurve* following = curve->GetNext();
    QVVectorCurve* first = same ? (curve->next != nullptr ? curve->next->next : nullptr) : b.GetFirstCurve();
    const SRect reach = Shifted(curve->bounds, SPoint{-offset.x, -offset.y});
    for (QVVectorCurve* other = first; other != nullptr; other = other->next) {
      if (!Overlap(other->bounds, reach) || other == following || other->GetNext() == curve) continue;
      hits.clear();
      curve->IntersectWith(*other, shift, hits);
      for (const SCurveHit& hit : hits) {
        SVectorCutPoint record;
        InitCurveCrossing(record, shape, hit.point, curve, hit.t1, *other, hit.t2);
        out.push_back(record);
        if (same) {
          InitCurveCrossing(record, shape, hit.point, other, hit.t2, *curve, hit.t1);
          out.push_back(record);
        }
        found = 1;
      }
    }
    std::vector<bool> met(probes.size(), false);
    found |= IntersectProbes(*curve, same, shape, probes, hits, out, met);
    // A centre probe that met the curve without both of its side probes: the end meets the
    // curve at a grazing angle.
    for (size_t centre = 2; centre < probes.size(); centre += 3) {
      if (met[centre] && !(met[centre - 2] && met[centre - 1])) secondLook = true;
    }
  }
  hits.clear();
  if (secondLook) {
    std::vector<SVectorEndSegment> sides;
    for (size_t i = 0; i < probes.size(); ++i) {
      if (i % 3 == 2) continue;
      sides.push_back(probes[i]);
      sides.back().Triple();
    }
    std::vector<bool> met(sides.size(), false);
    for (QVVectorCurve* curve = a.GetFirstCurve(); curve != nullptr; curve = curve->next) {
      found |= IntersectProbes(*curve, same, shape, sides, hits, out, met);
    }
  }
  return found;
}

int32_t QVVectorIntersect::FindLineCrossings(QVVectorObject& a, int32_t shape,
                                             const std::vector<SVectorCrossingSource>& sources,
                                             std::vector<SVectorCutPoint>& out) {
  int32_t found = 0;
  for (const SVectorCrossingSource& source : sources) {
    const bool own = source.owner == a.GetOwner();
    for (QVVectorObject* list : {source.strokes, source.fills, source.balloons}) {
      const bool strokes = list == source.strokes;
      for (QVVectorObject* b = list; b != nullptr; b = b->next) {
        if (!Overlap(Shifted(b->GetBounds(), source.offset), a.GetBounds())) continue;
        if (strokes && !own && IsErasingStroke(*b)) continue;
        found |= IntersectObjects(a, *b, source.offset, shape, out);
      }
    }
  }
  return found;
}

}  // namespace Quivane
