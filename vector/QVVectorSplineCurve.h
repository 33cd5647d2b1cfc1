#pragma once

#include "vector/QVSplineSegment.h"
#include "vector/QVVectorCurve.h"

namespace Quivane {

// A node whose segment is a piece of the interpolating spline through its point, the segment
// end and up to two further points on each side; corner nodes stop that neighbourhood. It
// has no data of its own: moves, transforms and the stored record are the base's.
class QVVectorSplineCurve : public QVVectorCurve {
 public:
  using QVVectorCurve::FindNearest;
  using QVVectorCurve::GetSegmentLength;
  using QVVectorCurve::GetSubdivisionCount;
  using QVVectorCurve::IntersectSegment;
  using QVVectorCurve::LengthAt;
  using QVVectorCurve::PointAt;
  using QVVectorCurve::PointAtDistance;
  using QVVectorCurve::TangentAt;

  SRectD GetSegmentBounds(const QVVectorCurve& end) const override;
  SPointD PointAt(double t, const QVVectorCurve& end) const override;
  double PointAtDistance(double distance, double total, const QVVectorCurve& end,
                         SPointD& out) const override;
  double GetSegmentLength(bool fine, const QVVectorCurve& end) const override;
  SPointD TangentAt(double t, const QVVectorCurve& end) const override;
  double FindNearest(SPointD point, const QVVectorCurve& end, SPointD& nearest) const override;
  double LengthAt(double t, bool fine, const QVVectorCurve& end) const override;
  int32_t CrossVertical(double x, const QVVectorCurve& end, double* values,
                        double* parameters) const override;
  int32_t CrossHorizontal(double y, const QVVectorCurve& end, double* values,
                          double* parameters) const override;
  int32_t IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other, const QVVectorCurve& otherEnd,
                         SPointD offset, std::vector<SCurveHit>& out) const override;
  int32_t IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                           std::vector<SCurveHit>& out) const override;
  // Modes 2 and 3 skip the node two back, resp. three ahead, and sample the whole piece.
  int32_t SampleSegment(const QVVectorCurve& end, int32_t mode, double step, bool subdivide, double t0,
                        double t1, SPointD* out) const override;
  int32_t GetSubdivisionCount(const QVVectorCurve& end, double step) const override;

  // The six points of the piece to `end`: p[2] this point, p[3] the end's, neighbours
  // limited to 2.5 chord lengths (never below 10 units).
  SSplineWindow GatherSplinePoints(const QVVectorCurve& end, int32_t mode) const;
};

}  // namespace Quivane
