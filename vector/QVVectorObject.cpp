#include "vector/QVVectorObject.h"

#include <algorithm>
#include <cmath>

#include "raster/ComputeLuminance.h"
#include "raster/SAffineMatrix.h"
#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVVectorDraw.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorOwner.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;
constexpr double kHalfUp = 0.50000001;

int32_t FloorToInt(double v) {
  return static_cast<int32_t>(std::trunc(v < 0 ? v - 0.99999999 : v + kEpsilon));
}
int32_t CeilToInt(double v) { return -FloorToInt(-v); }

int64_t RoundHalfAway(double v) { return static_cast<int64_t>(v >= 0 ? v + kHalfUp : v - kHalfUp); }

}  // namespace

void QVVectorObject::Select() { flags |= kSelected; }

void QVVectorObject::Deselect() {
  flags &= ~kSelected;
  if (flags & kNodesSelected) {
    for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next)
      node->ClearSelection(false);
    flags &= ~kNodesSelected;
  }
}

void QVVectorObject::SetMainColor(const QVRGBColor& colour) {
  m_main.SetRaw(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

void QVVectorObject::SetSubColor(const QVRGBColor& colour) {
  m_sub.SetRaw(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

void QVVectorObject::Initialize(QVVectorOwner* owner, uint32_t initialFlags) {
  flags = initialFlags;
  m_owner = owner;
  QVVectorMemoryManager& pools = owner->GetMemoryManager();
  if (initialFlags & kBezier) {
    m_curves.SetPool(pools.GetBezierCurvePool());
  } else if (initialFlags & kCubic) {
    m_curves.SetPool(pools.GetCubicBezierCurvePool());
  } else if (initialFlags & kSpline) {
    m_curves.SetPool(pools.GetSplineCurvePool());
  } else {
    m_curves.SetPool(pools.GetCurvePool());
  }
}

std::shared_ptr<QVBrushStyleManager> QVVectorObject::GetStyleManager() const {
  return m_owner != nullptr ? m_owner->GetBrushStyleManager() : nullptr;
}

void QVVectorObject::UpdateSelectionSummary() {
  flags &= ~kNodesSelected;
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    if (node->GetSelection() != 0) {
      flags |= kNodesSelected;
      return;
    }
  }
}

void QVVectorObject::CopyFrom(const QVVectorObject& other) {
  flags = other.flags & kStoredMask;
  m_bounds = other.m_bounds;
  m_main = other.m_main;
  m_sub = other.m_sub;
  m_opacity = other.m_opacity;
  m_changed = other.m_changed;
  CopyKindDataFrom(other);
  for (const QVVectorCurve* node = other.GetFirstCurve(); node != nullptr; node = node->next) {
    AppendCurve()->CopyFrom(*node);
  }
}

void QVVectorObject::CopyAttributesFrom(const QVVectorObject& other) {
  m_main = other.m_main;
  m_sub = other.m_sub;
  m_opacity = other.m_opacity;
  CopyKindDataFrom(other);
}

void QVVectorObject::BlendColorsByLightness(const QVRGBColor& first, const QVRGBColor& second,
                                            bool threshold) {
  auto blend = [&](QVRGBColor& colour) {
    double l = ComputeLuminance(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), 0xFFFFFFFF);
    if (threshold) l = l < 0.5 ? 0 : 1;
    auto mix = [l](uint32_t a, uint32_t b) {
      return static_cast<uint32_t>(std::trunc(a * (1 - l) + b * l + kHalfUp));
    };
    colour.SetRaw(mix(first.GetRed(), second.GetRed()), mix(first.GetGreen(), second.GetGreen()),
                  mix(first.GetBlue(), second.GetBlue()));
  };
  blend(m_main);
  blend(m_sub);
}

void QVVectorObject::RoundWidthToHalf() {
  const double width = GetWidth();
  if (!(width > kEpsilon)) return;
  int64_t n = RoundHalfAway(2 * width);
  if (n == 0) n = 1;
  SetWidth(static_cast<double>(n) * 0.5);
}

double QVVectorObject::GetLength() const {
  double length = 0;
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    length += node->GetSegmentLength();
  }
  return length;
}

double QVVectorObject::GetDoubleSignedArea() const {
  if (!IsClosed()) return 0;
  double area = 0;
  auto term = [](SPointD a, SPointD b) { return a.x * b.y - b.x * a.y; };
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    const QVVectorCurve* end = node->GetNext();
    if (end == nullptr) continue;
    if (flags & kStraight) {
      area += term(node->GetPoint(), end->GetPoint());
    } else {
      const SPointD mid = node->PointAt(0.5);
      area += term(node->GetPoint(), mid) + term(mid, end->GetPoint());
    }
  }
  return area;
}

void QVVectorObject::Offset(int32_t dx, int32_t dy, SRect& accumulated) {
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) node->Offset(dx, dy);
  accumulated.Union(m_bounds);
  m_bounds.Offset(dx, dy);
  accumulated.Union(m_bounds);
}

void QVVectorObject::Transform(const SAffineMatrix& matrix, double scale) {
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next)
    node->Transform(matrix, scale);
  const double width = GetWidth();
  if (!IsLinkedToPrevious() && width != 0) SetWidth(width * scale);
}

void QVVectorObject::MapThrough(const SProjectiveTransform& mapper, bool useLocalScale, double scale) {
  const bool local = useLocalScale && GetWidth() >= kEpsilon;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    node->MapThrough(mapper, local, scale);
  }
}

void QVVectorObject::MapThroughSmooth(const QVTMSplineInfo& mapper, bool useLocalScale, double scale) {
  const bool local = useLocalScale && GetWidth() >= kEpsilon;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    node->MapThroughSmooth(mapper, local, scale);
  }
}

bool QVVectorObject::FindNearestOnPath(SPointD point, double& radius, QVVectorCurve* from,
                                       QVVectorCurve* stop, SPointD& nearest, QVVectorCurve** node,
                                       double* t) const {
  const double r = radius;
  if (m_bounds.left > point.x + r || point.y + r < m_bounds.top || point.x - r > m_bounds.right ||
      point.y - r > m_bounds.bottom) {
    return false;
  }
  const int32_t xmin = FloorToInt(point.x - r);
  const int32_t ymin = FloorToInt(point.y - r);
  const int32_t xmax = CeilToInt(point.x + r);
  const int32_t ymax = CeilToInt(point.y + r);
  double best = r * r;
  bool found = false;
  for (QVVectorCurve* current = from; current != nullptr && current != stop; current = current->next) {
    const SRect& b = current->bounds;
    if (!(xmin < b.right && b.left < xmax && ymin < b.bottom && b.top < ymax)) continue;
    SPointD candidate;
    const double at = current->FindNearest(point, candidate);
    const double dx = candidate.x - point.x;
    const double dy = candidate.y - point.y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = candidate;
      if (node != nullptr) *node = current;
      if (t != nullptr) *t = at;
      found = true;
    }
  }
  if (found) radius = std::sqrt(best);
  return found;
}

bool QVVectorObject::FindNearestOnPath(SPointD point, double& radius, SPointD& nearest) const {
  return FindNearestOnPath(point, radius, GetFirstCurve(), nullptr, nearest, nullptr, nullptr);
}

bool QVVectorObject::FindNearestCornerOrEnd(SPointD point, double& squaredDistance, SPointD& out) const {
  bool found = false;
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    const bool candidate = (node->flags & QVVectorCurve::kCorner) || node->GetNext() == nullptr ||
                           node->GetPrevious() == nullptr;
    if (!candidate) continue;
    const double dx = node->x - point.x;
    const double dy = node->y - point.y;
    if (dx * dx + dy * dy < squaredDistance) {
      squaredDistance = dx * dx + dy * dy;
      out = node->GetPoint();
      found = true;
    }
  }
  return found;
}

bool QVVectorObject::HitTestStroke(SPointD point, double tolerance, double* distance) const {
  double radius = tolerance + GetWidth();
  SPointD nearest;
  QVVectorCurve* node = nullptr;
  double t = 0;
  if (!FindNearestOnPath(point, radius, GetFirstCurve(), nullptr, nearest, &node, &t)) return false;
  SVectorPointData record;
  node->InterpolatePointData(t, record);
  const auto style = GetBrushStyle();
  const double footprint = style ? style->FootprintRadius(record, GetWidth(), false) : 0;
  if (distance != nullptr) *distance = radius;
  return radius < tolerance + footprint;
}

bool QVVectorObject::ContainsPoint(SPointD point) const {
  if (!IsClosed()) return false;
  if (!(m_bounds.left <= point.x && point.x < m_bounds.right && m_bounds.top <= point.y &&
        point.y < m_bounds.bottom)) {
    return false;
  }
  std::vector<double> crossings;
  const double tx = QVVectorCurve::RoundForTest(point.x);
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    node->CollectCrossingsX(tx, crossings);
  }
  if (crossings.size() % 2 == 0) {
    const auto below =
        std::count_if(crossings.begin(), crossings.end(), [&](double v) { return v < point.y; });
    return below % 2 == 1;
  }
  // The vertical line grazes the outline: decide along the horizontal one.
  crossings.clear();
  const double ty = QVVectorCurve::RoundForTest(point.y);
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    node->CollectCrossingsY(ty, crossings);
  }
  const auto left = std::count_if(crossings.begin(), crossings.end(), [&](double v) { return v < point.x; });
  return left % 2 == 1;
}

void QVVectorObject::DrawSegments(QVVectorDraw& drawer) const {
  const SRect clip = drawer.GetClipRect();
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    const SRect& b = node->bounds;
    if (b.left < clip.right && clip.left < b.right && b.top < clip.bottom && clip.top < b.bottom) {
      node->DrawSegment(drawer);
    }
  }
}

bool QVVectorObject::DeleteSelectedNodes() {
  QVVectorCurve* node = GetFirstCurve();
  while (node != nullptr) {
    QVVectorCurve* following = node->next;
    if (node->flags & QVVectorCurve::kSelected) {
      const QVVectorCurve* end = node->GetNext();
      if (end == nullptr || !(end->flags & QVVectorCurve::kSelected)) {
        node->RemoveFromPath();
      } else {
        RemoveCurve(node);
      }
    }
    node = following;
  }
  flags &= ~kNodesSelected;
  const int32_t least = (flags & (kFill | kRuler)) ? 2 : 1;
  return GetCurveCount() >= least;
}

bool QVVectorObject::SnapNodesToPixels() {
  const auto style = GetBrushStyle();
  if (!style || !style->AllowsPixelSnapping()) return false;
  auto aligned = [](const QVVectorCurve* a, const QVVectorCurve* b) {
    return b != nullptr && (std::abs(a->x - b->x) <= kEpsilon || std::abs(a->y - b->y) <= kEpsilon);
  };
  std::vector<QVVectorCurve*> candidates;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    const QVVectorCurve* before = node->GetPrevious();
    const QVVectorCurve* after = node->GetNext();
    const bool candidate = (node->flags & QVVectorCurve::kCorner) || before == nullptr || after == nullptr;
    if (candidate && (aligned(node, before) || aligned(node, after))) candidates.push_back(node);
  }
  if (candidates.empty()) return true;
  auto near = [](const QVVectorCurve* a, const QVVectorCurve* b) {
    if (b == nullptr) return false;
    const double dx = a->x - b->x;
    const double dy = a->y - b->y;
    return dx * dx + dy * dy <= 4;
  };
  const QVVectorCurve* first = candidates.front();
  if (near(first, first->GetPrevious()) || near(first, first->GetNext())) return true;
  const double width = GetWidth();
  bool centre = false;
  if (width > kEpsilon) {
    const int64_t n = RoundHalfAway(2 * width);
    centre = n == 0 || n % 2 != 0;
  }
  for (QVVectorCurve* node : candidates) node->SnapToPixel(centre);
  return true;
}

void QVVectorObject::UpdateNodeBounds(QVVectorCurve& node) {
  node.UpdateBounds();
  m_bounds.Union(node.bounds);
}

QVVectorCurve* QVVectorObject::FindSelectedSegment() const {
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    const bool pointSelected =
        (node->flags & (QVVectorCurve::kSelected | QVVectorCurve::kPointSelected)) != 0;
    if (pointSelected && node->GetNext() != nullptr && node->GetPrevious() != nullptr) return node;
    if (node->flags & QVVectorCurve::kSegmentSelected) {
      QVVectorCurve* end = node->GetNext();
      if (end != nullptr && end->GetNext() != nullptr) return end;
    }
  }
  return nullptr;
}

QVVectorCurve* QVVectorObject::AppendCurve() { return InsertCurveBefore(nullptr); }

QVVectorCurve* QVVectorObject::InsertCurveBefore(QVVectorCurve* node) {
  QVVectorCurve* created = m_curves.Insert(node);
  created->owner = this;
  return created;
}

void QVVectorObject::RemoveCurve(QVVectorCurve* node) { m_curves.Remove(node); }

bool QVVectorObject::MoveCurves(QVVectorObject& source, QVVectorCurve* before, QVVectorCurve* first,
                                QVVectorCurve* end) {
  if (!m_curves.Splice(source.m_curves, before, first, end)) return false;
  for (QVVectorCurve* node = first; node != nullptr && node != before; node = node->next) node->owner = this;
  return true;
}

void QVVectorObject::UpdateBounds(SRect& accumulated) {
  accumulated.Union(m_bounds);
  m_bounds = SRect{};
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    node->UpdateBounds();
    m_bounds.Union(node->bounds);
  }
  accumulated.Union(m_bounds);
  m_changed = 1;
}

void QVVectorObject::UpdateBoundsCached(SRect& accumulated) {
  accumulated.Union(m_bounds);
  m_bounds = SRect{};
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next)
    m_bounds.Union(node->bounds);
  accumulated.Union(m_bounds);
  m_changed = 1;
}

void QVVectorObject::UpdateLastSegmentBounds() {
  QVVectorCurve* last = GetLastCurve();
  if (last == nullptr || last->previous == nullptr) return;
  UpdateNodeBounds(*last->previous);
}

}  // namespace Quivane
