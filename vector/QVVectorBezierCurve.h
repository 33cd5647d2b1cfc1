#pragma once

#include "vector/QVVectorCurve.h"

namespace Quivane {

// A node whose segment is a quadratic Bezier arc from its point through its control point C
// to the segment end. At a smooth node (corner flag clear) the point lies midway between the
// previous node's C and its own, so the path is tangent-continuous there.
class QVVectorBezierCurve : public QVVectorCurve {
 public:
  using QVVectorCurve::FindNearest;
  using QVVectorCurve::FitControlToTangents;
  using QVVectorCurve::GetSegmentLength;
  using QVVectorCurve::GetSubdivisionCount;
  using QVVectorCurve::IntersectSegment;
  using QVVectorCurve::LengthAt;
  using QVVectorCurve::MakeStraight;
  using QVVectorCurve::PointAt;
  using QVVectorCurve::PointAtDistance;
  using QVVectorCurve::TakeSubSegment;
  using QVVectorCurve::TangentAt;

  bool GetControlPoint(SPointD& out, int32_t index) const override;
  bool SetControlPoint(SPointD point, int32_t index) override;
  void SetFromSamplePair(const SVectorPointData& previous, const SVectorPointData& sample) override;
  void SetFromSampleWithControl(SPointD control, const SVectorPointData& sample) override;
  void SetCornerFromSample(const SVectorPointData& sample) override;
  void SetFromSamplePairAfterCorner(const SVectorPointData& previous,
                                    const SVectorPointData& sample) override;
  void SetControlPointAdjustNext(SPointD point) override;
  void MovePoint(SPointD point) override;
  void SetControlPointAdjustNeighbours(SPointD point, int32_t index) override;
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
  void OffsetControlPoints(SPointD offset) override;
  void TransformControlPoints(const SAffineMatrix& matrix) override;
  void MapControlPoints(const SProjectiveTransform& mapper) override;
  void MapControlPointsKeepSmooth(const QVTMSplineInfo& mapper) override;
  void CopyKindDataFrom(const QVVectorCurve& other) override;
  // A non-finite control point throws QVException 1.
  void ReadKindData(QVImportStream& stream, int64_t end) override;
  void WriteKindData(QVExportStream& stream) const override;
  int32_t SampleSegment(const QVVectorCurve& end, int32_t mode, double step, bool subdivide, double t0,
                        double t1, SPointD* out) const override;
  int32_t GetSubdivisionCount(const QVVectorCurve& end, double step) const override;
  void SplitSegment(QVVectorCurve& created, const QVVectorCurve& end, double t) override;
  void TakeSubSegment(const QVVectorCurve& source, double t0, double t1,
                      const QVVectorCurve& sourceEnd) override;
  void MakeStraight(const QVVectorCurve& end) override;
  void FitControlToTangents(const QVVectorCurve& end) override;
  void MergeWithNext(const QVVectorCurve& removed) override;

  SPointD GetControl() const { return m_control; }

 private:
  // The pair's average: midpoint, values summed in f64, narrowed, halved in f32; fade from B.
  void SetFromPairAverage(const SVectorPointData& a, const SVectorPointData& b);

  SPointD m_control{0, 0};
};

}  // namespace Quivane
