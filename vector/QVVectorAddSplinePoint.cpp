#include "vector/QVVectorAddSplinePoint.h"

#include <cassert>

#include "appcore/geometry/PolygonGeometry.h"
#include "vector/QVVectorCurve.h"
#include "vector/QVVectorObject.h"
#include "vector/QVVectorStroke.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;
constexpr double kFarAway = 1e8;
// Chord length of the samples compared.
constexpr double kSampleStep = 4;
constexpr double kInsertTolerance = 0.5;

double SquaredDistance(SPointD a, SPointD b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

std::vector<SPointD> SampleCurve(const QVVectorCurve& curve) {
  std::vector<SPointD> points(QVVectorCurve::kMaxSamples);
  points.resize(static_cast<size_t>(curve.Sample(kSampleStep, false, points.data())));
  return points;
}

}  // namespace

QVVectorAddSplinePoint::~QVVectorAddSplinePoint() { End(); }

bool QVVectorAddSplinePoint::IsFixed(const QVVectorCurve* curve) {
  return (curve->flags & QVVectorCurve::kCorner) != 0;
}

void QVVectorAddSplinePoint::Begin(QVVectorObject& object, double tolerance) {
  assert(object.GetOwner() != nullptr);
  End();
  m_object = &object;
  m_tolerance = tolerance;
  // The copy stands outside the owner's lists: it is never drawn, stored or found, and goes
  // with this operation whatever happens.
  m_reference = std::make_unique<QVVectorStroke>();
  m_reference->Initialize(object.GetOwner(),
                          QVVectorObject::kStroke |
                              (object.flags & QVVectorObject::kStoredMask &
                               ~(QVVectorObject::kFill | QVVectorObject::kRuler | QVVectorObject::kBalloon)));
  QVVectorCurve* copy = nullptr;
  for (QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    copy = m_reference->AppendCurve();
    copy->CopyFrom(*node);
    m_segments.push_back(SSpan{node, copy, 1, 0});
  }
}

void QVVectorAddSplinePoint::End() {
  m_reference.reset();
  m_segments.clear();
  m_object = nullptr;
}

void QVVectorAddSplinePoint::ClearRecheck() {
  for (SSpan& span : m_segments) span.recheck = 0;
}

bool QVVectorAddSplinePoint::FindEntryCurve(const SSplinePointEntry& entry, SPlace& place) const {
  size_t index = 0;
  while (index < m_segments.size() && m_segments[index].objectCurve != entry.curve) ++index;
  if (index == m_segments.size()) return false;
  const SSpan& span = m_segments[index];
  place = SPlace{index, span.objectCurve, 0, entry.t};
  if (span.count == 1) return true;
  double best = kFarAway;
  const SPointD point{entry.x, entry.y};
  QVVectorCurve* curve = span.objectCurve;
  for (int32_t position = 0; position < span.count && curve != nullptr; ++position, curve = curve->next) {
    SPointD nearest;
    const double t = curve->FindNearest(point, nearest);
    const double distance = SquaredDistance(point, nearest);
    if (distance < best) {
      best = distance;
      place = SPlace{index, curve, position, t};
    }
  }
  return true;
}

void QVVectorAddSplinePoint::AddPointCompensated(SSplinePointEntry& entry, bool markFixed) {
  SPlace place;
  if (!FindEntryCurve(entry, place)) return;
  SPointD target{entry.x, entry.y};
  for (int32_t iteration = 0; iteration < kMaxIterations; ++iteration) {
    QVVectorCurve* result = nullptr;
    double resultT = place.t;
    if (QVVectorCurve* created = place.curve->SplitAt(place.t, m_tolerance)) {
      created->SetPointRounded(target);
      if (iteration == 0 && markFixed) created->flags |= QVVectorCurve::kCorner;
      ++m_segments[place.span].count;
      ++place.position;
      result = created;
      resultT = 0;
    } else if (iteration == 0 && markFixed && !IsFixed(place.curve)) {
      place.curve->flags |= QVVectorCurve::kCorner;
      result = place.curve;
    }
    if (iteration == 0) {
      if (result == nullptr) return;
      entry.curve = result;
      entry.t = resultT;
    }
    if (result != nullptr) {
      place.curve = result;
      MarkForRecheck(place);
    }
    if (!FindLargestDeviation(place, target)) return;
  }
}

void QVVectorAddSplinePoint::AddPoint(SSplinePointEntry& entry, bool markFixed) {
  SPlace place;
  if (!FindEntryCurve(entry, place)) return;
  if (QVVectorCurve* created = place.curve->SplitAt(place.t, kInsertTolerance)) {
    created->SetPointRounded(SPointD{entry.x, entry.y});
    ++m_segments[place.span].count;
    entry.curve = created;
    entry.t = 0;
  } else if (markFixed) {
    place.curve->flags |= QVVectorCurve::kCorner;
  }
}

void QVVectorAddSplinePoint::Repoint(SSplinePointEntry& entry) const {
  if (entry.t <= kEpsilon) return;
  SPlace place;
  if (!FindEntryCurve(entry, place) || m_segments[place.span].count <= 1) return;
  entry.curve = place.curve;
  entry.t = place.t;
}

// The spans on both sides of a changed node are compared again: two nodes forward and
// three back, never past a fixed node of the former shape.
void QVVectorAddSplinePoint::MarkForRecheck(const SPlace& place) {
  const size_t n = m_segments.size();
  if (place.curve->GetNext() != nullptr) m_segments[place.span].recheck = 1;
  const QVVectorCurve* curve = place.curve;
  size_t span = place.span;
  int32_t position = place.position;
  for (int32_t step = 0; step < 2; ++step) {
    curve = curve->GetNext();
    if (curve == nullptr) break;
    if (position == m_segments[span].count - 1) {
      span = (span + 1) % n;
      if (IsFixed(m_segments[span].referenceCurve)) break;
      m_segments[span].recheck = 1;
      position = 0;
    } else {
      ++position;
    }
  }
  curve = place.curve;
  span = place.span;
  position = place.position;
  for (int32_t step = 0; step < 3; ++step) {
    curve = curve->GetPrevious();
    if (curve == nullptr) break;
    if (position == 0) {
      if (IsFixed(m_segments[span].referenceCurve)) break;
      span = (span + n - 1) % n;
      m_segments[span].recheck = 1;
      position = m_segments[span].count;
    }
    --position;
  }
}

bool QVVectorAddSplinePoint::FindLargestDeviation(SPlace& place, SPointD& target) const {
  double best = m_tolerance * m_tolerance;
  bool found = false;
  QVVectorCurve* curve = m_object->GetFirstCurve();
  for (size_t index = 0; index < m_segments.size() && curve != nullptr; ++index) {
    const SSpan& span = m_segments[index];
    if (span.recheck == 0) {
      for (int32_t i = 0; i < span.count && curve != nullptr; ++i) curve = curve->next;
      continue;
    }
    const std::vector<SPointD> reference = SampleCurve(*span.referenceCurve);
    for (int32_t position = 0; position < span.count && curve != nullptr; ++position, curve = curve->next) {
      double t = 0;
      if (MeasureDeviation(*curve, reference, best, t, target)) {
        place = SPlace{index, curve, position, t};
        found = true;
      }
    }
  }
  return found;
}

bool QVVectorAddSplinePoint::MeasureDeviation(const QVVectorCurve& curve,
                                              const std::vector<SPointD>& reference, double& best, double& t,
                                              SPointD& target) {
  const std::vector<SPointD> samples = SampleCurve(curve);
  int32_t worst = -1;
  for (size_t i = 0; i < samples.size(); ++i) {
    SPointD nearest;
    NearestPointOnPolyline(reference.data(), static_cast<int32_t>(reference.size()), samples[i], nearest);
    const double distance = SquaredDistance(samples[i], nearest);
    if (distance > best) {
      best = distance;
      target = nearest;
      worst = static_cast<int32_t>(i);
    }
  }
  if (worst < 0) return false;
  t = samples.size() > 1 ? static_cast<double>(worst) / static_cast<double>(samples.size() - 1) : 0;
  return true;
}

void QVVectorObject::AddSplinePoints(std::vector<SSplinePointEntry>& entries, double tolerance,
                                     bool markFixed) {
  if ((flags & kSpline) == 0) return;
  QVVectorAddSplinePoint operation;
  operation.Begin(*this, tolerance);
  for (size_t i = 0; i < entries.size(); ++i) {
    operation.AddPointCompensated(entries[i], markFixed);
    if (i + 1 < entries.size()) operation.ClearRecheck();
  }
  for (SSplinePointEntry& entry : entries) operation.Repoint(entry);
}

void QVVectorObject::InsertSplinePoints(std::vector<SSplinePointEntry>& entries, bool markFixed) {
  if ((flags & kSpline) == 0) return;
  QVVectorAddSplinePoint operation;
  operation.Begin(*this, kInsertTolerance);
  for (SSplinePointEntry& entry : entries) operation.AddPoint(entry, markFixed);
}

}  // namespace Quivane
