#include "vector/QVVectorSmooth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "appcore/geometry/PolygonGeometry.h"
#include "foundation/QVException.h"
#include "raster/brush/QVBrushStyle.h"
#include "vector/QVVectorCurve.h"
#include "vector/QVVectorIntersect.h"
#include "vector/QVVectorObject.h"
#include "vector/QVVectorOwner.h"

namespace Quivane {
namespace {

constexpr uint32_t kCornerMarks = QVVectorCurve::kCorner | QVVectorCurve::kTipValid |
                                  QVVectorCurve::kTipWanted | QVVectorCurve::kExplicitTip;

bool IsCornerNode(const QVVectorCurve& node) { return (node.flags & QVVectorCurve::kCorner) != 0; }

// Objects that cannot be replaced are passed over.
bool CanReplace(const QVVectorObject* object) {
  return object != nullptr && object->GetOwner() != nullptr && object->GetFirstCurve() != nullptr;
}

}  // namespace

bool IsCorner(SPointD a, SPointD b, SPointD c, double distance, double scale) {
  const SPointD in{b.x - a.x, b.y - a.y};
  const SPointD out{c.x - b.x, c.y - b.y};
  const double in2 = in.x * in.x + in.y * in.y;
  const double out2 = out.x * out.x + out.y * out.y;
  if (in2 < 1e-8 || out2 < 1e-8) return true;
  const double inLength = std::sqrt(in2);
  const double outLength = std::sqrt(out2);
  // Short runs wobble more, so they must go straighter to count as going on.
  const double h = (inLength + outLength) * scale;
  const double straight = h < 1 ? 0.8 : h < 3 ? 0.7 : h < 10 ? 0.6 : h < 30 ? 0.5 : 0.4;
  const double cosine = (in.x * out.x + in.y * out.y) / (inLength * outLength);
  if (cosine > straight) return false;
  if (cosine >= 0) {
    const SPointD chord{c.x - a.x, c.y - a.y};
    const double d = std::sqrt(chord.x * chord.x + chord.y * chord.y);
    if (d != 0 && inLength + outLength <= 2 * d &&
        std::fabs(chord.x * in.y - chord.y * in.x) / d < distance) {
      return false;
    }
  }
  return true;
}

QVVectorSmooth::~QVVectorSmooth() = default;

QVVectorSmooth::SLevelSettings QVVectorSmooth::SettingsForLevel(int32_t level) {
  SLevelSettings settings{};
  settings.pressureRatio = std::min(static_cast<float>(level * 0.1 + 1.2), 3.0f);
  settings.minPressure = std::min(static_cast<float>(level * 0.01 + 0.05), 0.3f);
  settings.repeats = std::min(3 - static_cast<int32_t>(level * -0.2), 10);
  settings.step = level / (settings.repeats + 1);
  return settings;
}

double QVVectorSmooth::ToleranceForLevel(int32_t level) {
  return std::max(0.2, static_cast<double>(level) * level * 0.1);
}

std::shared_ptr<QVVectorIntersect> QVVectorSmooth::GetIntersect() {
  if (!m_intersect) m_intersect = std::make_shared<QVVectorIntersect>();
  return m_intersect;
}

QVVectorObject* QVVectorSmooth::SmoothObject(QVVectorObject* object, int32_t level, double tolerance,
                                             bool clearCorners) {
  if (!CanReplace(object)) return object;
  m_source = object;
  m_tolerance = tolerance;
  m_clearCorners = clearCorners ? 1 : 0;
  m_wholeObject = 1;
  m_scale = 1.0;
  m_pressureRelative = 0;
  return Smooth(level, (object->flags & QVVectorObject::kCornerMode) != 0, false);
}

QVVectorObject* QVVectorSmooth::SmoothStroke(QVVectorObject* object, int32_t level, double tolerance,
                                             bool pressureRelative, bool cornerMode, double scale) {
  if (!CanReplace(object)) return object;
  m_source = object;
  m_tolerance = tolerance;
  m_wholeObject = 1;
  m_scale = scale;
  m_pressureRelative = pressureRelative ? 1 : 0;
  return Smooth(level, cornerMode, true);
}

QVVectorObject* QVVectorSmooth::Respline(QVVectorObject* object) {
  if (!CanReplace(object)) return object;
  m_source = object;
  const bool cornerMode = (object->flags & QVVectorObject::kCornerMode) != 0;
  try {
    Prepare(cornerMode);
    if (cornerMode) m_result->UpdateCornerTips();
  } catch (...) {
    AbandonResult();
    throw;
  }
  QVVectorObject* result = m_result;
  ReplaceSource();
  return result;
}

QVVectorObject* QVVectorSmooth::Smooth(int32_t level, bool cornerMode, bool strokeMode) {
  const SLevelSettings settings = SettingsForLevel(level);
  m_pressureRatio = settings.pressureRatio;
  m_minPressure = settings.minPressure;
  try {
    Prepare(cornerMode);
    if (m_clearCorners) ClearCornerMarks();
    RemovalPass();
    RemovalPass();
    if (strokeMode) MarkCorners();
    // The tolerance only shrinks, so later passes take only nodes that cost almost nothing.
    for (int32_t i = 0; i < settings.repeats; ++i) {
      m_tolerance -= settings.step;
      if (!RemovalPass()) break;
    }
    MergeCloseCorners();
    if (strokeMode) {
      const double f = std::min(level * 0.05, 1.0);
      TrimEnd(true, f);
      TrimEnd(false, f);
    }
    if (cornerMode) m_result->UpdateCornerTips();
  } catch (...) {
    AbandonResult();
    throw;
  }
  QVVectorObject* result = m_result;
  ReplaceSource();
  return result;
}

// A result left half-built by a failure leaves its owner again, so the source stays alone.
void QVVectorSmooth::AbandonResult() {
  if (m_result != nullptr) m_source->GetOwner()->RemoveObject(m_result);
  m_result = nullptr;
  m_sourceOf.clear();
}

void QVVectorSmooth::ReplaceSource() {
  m_source->GetOwner()->RemoveObject(m_source);
  m_source = nullptr;
  m_result = nullptr;
  m_sourceOf.clear();
}

void QVVectorSmooth::Prepare(bool cornerMode) {
  m_sourceOf.clear();
  uint32_t flags = m_source->flags & ~(QVVectorObject::kStraight | QVVectorObject::kBezier |
                                       QVVectorObject::kCubic | QVVectorObject::kCornerMode);
  flags |= QVVectorObject::kSpline;
  if (cornerMode && (m_source->flags & (QVVectorObject::kStroke | QVVectorObject::kBalloon))) {
    flags |= QVVectorObject::kCornerMode;
  }
  m_result = m_source->GetOwner()->InsertObject(flags, m_source);
  if (m_result == nullptr) ThrowQVException(1);
  m_result->CopyAttributesFrom(*m_source);
  if (!(m_source->flags & (QVVectorObject::kSpline | QVVectorObject::kStraight))) SubdivideLongSpans();
  for (QVVectorCurve* node = m_source->GetFirstCurve(); node != nullptr; node = node->next) {
    QVVectorCurve* copy = m_result->AppendCurve();
    SVectorPointData record;
    node->GetPointData(record);
    copy->SetPointData(record);
    copy->flags = node->flags;
    m_sourceOf.emplace(copy, node);
  }
}

// Curved sources are measured by their samples against the result's spans, which are only
// comparable while the source spans are short.
void QVVectorSmooth::SubdivideLongSpans() {
  for (QVVectorCurve* node = m_source->GetFirstCurve(); node != nullptr; node = node->next) {
    while (node->GetNext() != nullptr && node->GetSegmentLength() > m_scale * 10) {
      if (node->SplitAt(0.5, 1.0) == nullptr) break;
    }
  }
}

bool QVVectorSmooth::InScope(const QVVectorCurve& node) const {
  if (m_wholeObject) return true;
  return m_intersect && m_intersect->ContainsPoint(node.GetPoint()) != 0;
}

void QVVectorSmooth::ClearCornerMarks() {
  for (QVVectorCurve* node = m_result->GetFirstCurve(); node != nullptr; node = node->next) {
    if (InScope(*node)) node->flags &= ~kCornerMarks;
  }
}

void QVVectorSmooth::MarkCorners() {
  for (QVVectorCurve* node = m_result->GetFirstCurve(); node != nullptr; node = node->next) {
    if (node->previous == nullptr || node->next == nullptr || !InScope(*node)) continue;
    if (IsCorner(node->previous->GetPoint(), node->GetPoint(), node->next->GetPoint(), m_tolerance * 0.3,
                 m_scale)) {
      node->flags |= QVVectorCurve::kCorner;
    } else {
      node->flags &= ~kCornerMarks;
    }
  }
}

bool QVVectorSmooth::RemovalPass() {
  bool removed = false;
  QVVectorCurve* first = m_result->GetFirstCurve();
  QVVectorCurve* node = first != nullptr ? first->next : nullptr;
  while (node != nullptr) {
    QVVectorCurve* following = node->next;
    if (IsRemovable(node)) {
      RemoveNode(node);
      removed = true;
      // The neighbour's spans were measured with this node in place.
      node = following != nullptr ? following->next : nullptr;
    } else {
      node = following;
    }
  }
  return removed;
}

bool QVVectorSmooth::IsRemovable(QVVectorCurve* node) const {
  if (IsCornerNode(*node) && !m_clearCorners) return false;
  QVVectorCurve* prev = node->GetPrevious();
  QVVectorCurve* next = node->GetNext();
  if (prev == nullptr || next == nullptr || prev == node || next == prev) return false;
  if (!m_wholeObject && m_intersect && m_intersect->ContainsPoint(node->GetPoint()) == 0) return false;
  QVVectorCurve* prev2 = prev->GetPrevious();
  QVVectorCurve* next2 = next->GetNext();
  const float p = next->pressure;
  return CheckSources(prev, prev, 1, p) && CheckSources(node, prev, 1, p) &&
         (next2 == nullptr || CheckSources(next, next, 2, p)) &&
         (prev2 == nullptr || CheckSources(prev2, prev2, 3, p));
}

bool QVVectorSmooth::CheckSources(QVVectorCurve* key, QVVectorCurve* candidate, int32_t mode,
                                  float pressure) const {
  const auto range = m_sourceOf.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    if (!CheckSpan(*it->second, *candidate, mode, pressure)) return false;
  }
  return true;
}

bool QVVectorSmooth::CheckSpan(const QVVectorCurve& s, const QVVectorCurve& c, int32_t mode,
                               float pressure) const {
  double limit = m_tolerance;
  if (m_pressureRelative) limit = std::max(m_tolerance * std::max(static_cast<double>(s.velocity), 0.1), 0.1);
  std::vector<SPointD> source(QVVectorCurve::kMaxSamples);
  std::vector<SPointD> candidate(QVVectorCurve::kMaxSamples);
  const int32_t sourceCount = s.Sample(4.0, false, source.data());
  const int32_t candidateCount = c.SampleCoarse(mode, candidate.data());
  for (int32_t i = 0; i < sourceCount; ++i) {
    if (DistanceToPolyline(candidate.data(), candidateCount, source[i]) > limit) return false;
  }
  if (mode != 1) return true;
  const float w = c.pressure;
  if (PressureWithin(s.pressure, w) && PressureWithin(s.pressure, pressure)) return true;
  // The pressure along the candidate where the source span starts, between its two ends.
  SPointD nearest;
  const double u = NearestPointOnPolyline(candidate.data(), candidateCount, source[0], nearest);
  return PressureWithin(s.pressure, static_cast<float>((1 - u) * w + u * pressure));
}

bool QVVectorSmooth::PressureWithin(float reference, float value) const {
  const float high = std::max(m_pressureRatio * reference, m_minPressure);
  const float low = reference < m_minPressure ? 0.0f : reference / m_pressureRatio;
  return low < value && value < high;
}

void QVVectorSmooth::RemoveNode(QVVectorCurve* node) {
  QVVectorCurve* before = node->GetPrevious();
  assert(before != nullptr && before != node);
  auto range = m_sourceOf.equal_range(node);
  std::vector<QVVectorCurve*> sources;
  for (auto it = range.first; it != range.second; ++it) sources.push_back(it->second);
  m_sourceOf.erase(range.first, range.second);
  for (QVVectorCurve* source : sources) m_sourceOf.emplace(before, source);
  m_result->RemoveCurve(node);
}

void QVVectorSmooth::MergeCloseCorners() {
  QVVectorCurve* following = nullptr;
  for (QVVectorCurve* node = m_result->GetFirstCurve(); node != nullptr; node = following) {
    following = node->next;
    if (!IsCornerNode(*node) || node->GetNext() == nullptr || !InScope(*node)) continue;
    const QVVectorCurve* before = node->GetPrevious();
    if (before == nullptr || before == node || !IsCornerNode(*before)) continue;
    const double dx = node->x - before->x;
    const double dy = node->y - before->y;
    if (dx * dx + dy * dy < 1.0 && PressureWithin(before->pressure, node->pressure)) RemoveNode(node);
  }
}

double QVVectorSmooth::Reach(const QVVectorCurve& node) const {
  const std::shared_ptr<QVBrushStyle> style = m_result->GetBrushStyle();
  if (!style) return 1.0;
  SVectorPointData record;
  node.GetPointData(record);
  return std::max(style->FootprintRadius(record, m_result->GetWidth(), false), 1.0);
}

// A hook at a stroke's end is a run of nodes shorter than the brush footprint covers.
void QVVectorSmooth::TrimEnd(bool atStart, double f) {
  const double reachLimit = std::max(m_result->GetWidth(), 2.0);
  QVVectorCurve* current = atStart ? m_result->GetFirstCurve() : m_result->GetLastCurve();
  if (current == nullptr) return;
  double c = Reach(*current);
  double sum = 0;
  bool kept = false;
  while (true) {
    QVVectorCurve* neighbour = atStart ? current->next : current->previous;
    if (neighbour == nullptr) break;
    const double length = atStart ? current->GetSegmentLength() : neighbour->GetSegmentLength();
    sum += length;
    if (sum > reachLimit) break;
    const double e = Reach(*neighbour);
    if (e - (1 - f) * c > length && (kept || sum < 0.5 || IsCornerNode(*neighbour))) {
      m_sourceOf.erase(current);
      m_result->RemoveCurve(current);
    } else {
      kept = true;
    }
    current = neighbour;
    c = e;
  }
}

}  // namespace Quivane
