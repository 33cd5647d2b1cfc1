#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPointD.h"
#include "vector/SSplinePointEntry.h"

namespace Quivane {

class QVVectorCurve;
class QVVectorObject;

// Inserts nodes into a spline object, which passes through its nodes, so that each new
// node bends the neighbouring spans; compensating nodes on the former line then bring the
// object back within a tolerance of its shape. Lives for one call: it keeps an unchanged
// reference copy of the object and, per span of the object as it was, the nodes that now
// make it up.
class QVVectorAddSplinePoint {
 public:
  // Most nodes one requested point may insert, itself included.
  static constexpr int32_t kMaxIterations = 100;

  QVVectorAddSplinePoint() = default;
  QVVectorAddSplinePoint(const QVVectorAddSplinePoint&) = delete;
  QVVectorAddSplinePoint& operator=(const QVVectorAddSplinePoint&) = delete;
  virtual ~QVVectorAddSplinePoint();

  // The object must have an owner (its curve pool holds the reference copy's nodes).
  void Begin(QVVectorObject& object, double tolerance);
  void End();

  void AddPointCompensated(SSplinePointEntry& entry, bool markFixed);
  void AddPoint(SSplinePointEntry& entry, bool markFixed);
  void ClearRecheck();
  // An entry left inside a span that now has several nodes moves to the nearest of them.
  void Repoint(SSplinePointEntry& entry) const;

 private:
  struct SSpan {
    QVVectorCurve* objectCurve = nullptr;
    QVVectorCurve* referenceCurve = nullptr;
    int32_t count = 1;
    int32_t recheck = 0;
  };
  // Where a point of the object lies: span, node, position of the node in the span, parameter.
  struct SPlace {
    size_t span = 0;
    QVVectorCurve* curve = nullptr;
    int32_t position = 0;
    double t = 0;
  };

  bool FindEntryCurve(const SSplinePointEntry& entry, SPlace& place) const;
  void MarkForRecheck(const SPlace& place);
  bool FindLargestDeviation(SPlace& place, SPointD& target) const;
  static bool MeasureDeviation(const QVVectorCurve& curve, const std::vector<SPointD>& reference,
                               double& best, double& t, SPointD& target);
  static bool IsFixed(const QVVectorCurve* curve);

  std::vector<SSpan> m_segments;
  QVVectorObject* m_object = nullptr;
  std::unique_ptr<QVVectorObject> m_reference;
  double m_tolerance = 0;
};

}  // namespace Quivane
