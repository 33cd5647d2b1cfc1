#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SRectD.h"
#include "appcore/geometry/PlaneGeometry.h"
#include "raster/brush/QVBrushPlot.h"
#include "raster/brush/SVectorPointData.h"

namespace Quivane {

class QVExportStream;
class QVImportStream;
class QVTMSplineInfo;
class QVVectorDraw;
using SCurveHit = SSegmentIntersection;
class QVVectorObject;
struct SAffineMatrix;
struct SProjectiveTransform;

// One node of a vector path: an on-curve point with the stroke data sampled there, its
// cached pixel bounds, selection bits, an optional corner tip and the plot state at the
// start of its segment. The segment from a node runs to its successor (for a closed path the
// last node's runs back to the first). This class is the straight segment; the curve kinds
// override the virtual operations. Nodes live in pool memory and are linked intrusively.
class QVVectorCurve {
 public:
  // Node flags. The high byte is selection, never stored.
  static constexpr uint32_t kCorner = 0x1;
  static constexpr uint32_t kTipValid = 0x2;
  static constexpr uint32_t kTipWanted = 0x4;
  static constexpr uint32_t kStartExtension = 0x10;
  static constexpr uint32_t kEndExtension = 0x20;
  static constexpr uint32_t kExplicitTip = 0x40;
  static constexpr uint32_t kSplitInserted = 0x200;
  static constexpr uint32_t kSizeAbsolute = 0x1000;
  static constexpr uint32_t kDensityAbsolute = 0x2000;
  static constexpr uint32_t kSelected = 0x1000000;
  // Further selection bits of the point editing: a point, and the segment after the node.
  static constexpr uint32_t kPointSelected = 0x2000000;
  static constexpr uint32_t kSegmentSelected = 0x4000000;
  static constexpr uint32_t kSelectionMask = 0xF000000;
  static constexpr uint32_t kStoredMask = 0xFFFFFF;
  // Most points a segment is sampled into.
  static constexpr int32_t kMaxSamples = 256;

  QVVectorCurve() = default;
  QVVectorCurve(const QVVectorCurve&) = delete;
  QVVectorCurve& operator=(const QVVectorCurve&) = delete;
  virtual ~QVVectorCurve() = default;

  // The segment operations below take the segment end as the caller passes it.
  virtual bool GetControlPoint(SPointD& out, int32_t index) const;
  virtual bool SetControlPoint(SPointD point, int32_t index);
  virtual void SetFromSamplePair(const SVectorPointData& previous, const SVectorPointData& sample);
  virtual void SetFromSampleWithControl(SPointD control, const SVectorPointData& sample);
  virtual void SetCornerFromSample(const SVectorPointData& sample);
  virtual void SetFromSamplePairAfterCorner(const SVectorPointData& previous, const SVectorPointData& sample);
  virtual void SetControlPointAdjustNext(SPointD point);
  virtual void MovePoint(SPointD point);
  virtual void SetControlPointAdjustNeighbours(SPointD point, int32_t index);
  virtual SRectD GetSegmentBounds(const QVVectorCurve& end) const;
  virtual SPointD PointAt(double t, const QVVectorCurve& end) const;
  virtual double PointAtDistance(double distance, double total, const QVVectorCurve& end, SPointD& out) const;
  virtual double GetSegmentLength(bool fine, const QVVectorCurve& end) const;
  virtual SPointD TangentAt(double t, const QVVectorCurve& end) const;
  virtual double FindNearest(SPointD point, const QVVectorCurve& end, SPointD& nearest) const;
  virtual double LengthAt(double t, bool fine, const QVVectorCurve& end) const;
  // Crossings with the vertical line at x: values are y, parameters t; at most 4.
  virtual int32_t CrossVertical(double x, const QVVectorCurve& end, double* values, double* parameters) const;
  virtual int32_t CrossHorizontal(double y, const QVVectorCurve& end, double* values,
                                  double* parameters) const;
  // Crossings with the other node's segment (shifted by offset), appended as hits with this
  // segment's parameter first; returns how many were appended.
  virtual int32_t IntersectCurve(const QVVectorCurve& end, const QVVectorCurve& other,
                                 const QVVectorCurve& otherEnd, SPointD offset,
                                 std::vector<SCurveHit>& out) const;
  virtual int32_t IntersectSegment(const QVVectorCurve& end, SPointD p1, SPointD p2,
                                   std::vector<SCurveHit>& out) const;
  virtual void OffsetControlPoints(SPointD offset);
  virtual void TransformControlPoints(const SAffineMatrix& matrix);
  // A refused mapping leaves the control point concerned where it is.
  virtual void MapControlPoints(const SProjectiveTransform& mapper);
  // Also re-centres the smooth points on the mapped control points.
  virtual void MapControlPointsKeepSmooth(const QVTMSplineInfo& mapper);
  virtual void CopyKindDataFrom(const QVVectorCurve& other);
  virtual void ReadKindData(QVImportStream& stream, int64_t end);
  virtual void WriteKindData(QVExportStream& stream) const;
  // Points from t0 to t1 into out (room for kMaxSamples); returns their count.
  virtual int32_t SampleSegment(const QVVectorCurve& end, int32_t mode, double step, bool subdivide,
                                double t0, double t1, SPointD* out) const;
  virtual int32_t GetSubdivisionCount(const QVVectorCurve& end, double step) const;
  virtual void SplitSegment(QVVectorCurve& created, const QVVectorCurve& end, double t);
  virtual void TakeSubSegment(const QVVectorCurve& source, double t0, double t1,
                              const QVVectorCurve& sourceEnd);
  virtual void MakeStraight(const QVVectorCurve& end);
  virtual void FitControlToTangents(const QVVectorCurve& end);
  virtual void MergeWithNext(const QVVectorCurve& removed);

  // Neighbours with the closed-path wrap.
  QVVectorCurve* GetNext() const;
  QVVectorCurve* GetPrevious() const;

  SPointD GetPoint() const { return SPointD{x, y}; }
  // Six decimals, rounded half away from zero in 64-bit integers.
  void SetPointRounded(SPointD point);
  static double RoundSixDecimals(double v);
  // Six-decimal rounding plus 5e-7: a test coordinate never equals a stored one.
  static double RoundForTest(double v);
  // Centre: the point 0.499 past its pixel's corner; else 0.001 past the nearest corner.
  void SnapToPixel(bool centre);

  void GetPointData(SVectorPointData& out) const;
  void SetPointData(const SVectorPointData& record);
  uint32_t GetSelection() const { return flags & kSelectionMask; }
  void SetSelectionBits(uint32_t bits, bool on);
  void ClearSelection(bool updateOwner);
  void SetCornerTip(double length, SPointD direction);
  // Makes the node a corner and gives it the pointed outer corner of the line's outline
  // there, or none where the turn is too gentle (with the threshold) or the edges do not
  // meet; a node without predecessor is neither corner nor tipped.
  void ComputeCornerTip(bool useThreshold);
  // Makes the node a corner, or smooth (dropping its tip; a Bezier node moves between its
  // neighbouring handles); changed tells whether the path's shape needs recomputing.
  void SetCorner(bool makeCorner, bool& changed);
  // Everything but the selection, then the kind's data.
  void CopyFrom(const QVVectorCurve& other);
  void Offset(int32_t dx, int32_t dy);
  void Transform(const SAffineMatrix& matrix, double scale);
  // The point through a mapping that may refuse (a refused point stays); the size factor
  // times scale, or with useLocalScale times the mapped length of unit steps there.
  void MapThrough(const SProjectiveTransform& mapper, bool useLocalScale, double scale);
  void MapThroughSmooth(const QVTMSplineInfo& mapper, bool useLocalScale, double scale);

  // The segment operations with the node's own end; see the class comment of each result
  // when the node has none (an open path's last node).
  SPointD PointAt(double t) const;
  double GetSegmentLength() const;
  SPointD TangentAt(double t) const;
  double FindNearest(SPointD point, SPointD& nearest) const;
  double PointAtDistance(double distance, double total, SPointD& out) const;
  double LengthAt(double t) const;
  bool CrossesRect(const SRect& rect) const;
  int32_t IntersectWith(const QVVectorCurve& other, SPointD offset, std::vector<SCurveHit>& out) const;
  int32_t IntersectSegment(SPointD p1, SPointD p2, std::vector<SCurveHit>& out) const;
  int32_t Sample(double step, bool subdivide, SPointD* out) const;
  int32_t SampleRange(double step, bool subdivide, double t0, double t1, SPointD* out) const;
  // Chords of 4 units, no subdivision; mode 1 samples the span to the node after the next one,
  // as it would run with the next node gone.
  int32_t SampleCoarse(int32_t mode, SPointD* out) const;
  int32_t GetSubdivisionCount(double step) const;
  void EmitSamples(QVVectorDraw& drawer) const;
  void DrawSegment(QVVectorDraw& drawer) const;
  void TakeSubSegment(double t0, double t1);
  void MakeStraight();
  void FitControlToTangents();
  void RemoveFromPath();
  // A new node at t, or null without end or closer than minimumDistance to an end point.
  QVVectorCurve* SplitAt(double t, double minimumDistance);
  void CollectCrossingsX(double cx, std::vector<double>& values) const;
  void CollectCrossingsY(double cy, std::vector<double>& values) const;
  void AppendOutlinePoints(QVVectorDraw& drawer) const;

  // Point data, bounds and plotting.
  void InterpolatePointData(double t, SVectorPointData& out) const;
  void OutlineOffsetAt(SPointD& out, double t) const;
  void UpdateBounds();
  void ConvertSizeToAbsolute();
  void ConvertDensityToAbsolute();
  void PlotSegment(QVBrushPlot& plotter, bool wantDirection, bool dabAtEveryNode, bool dabAtClosingEnd,
                   SPlotState& state, bool storeState, bool testVisibility);
  void PlotCornerTip(QVBrushPlot& plotter, bool wantDirection, int32_t count, bool testVisibility);

  static double AngleLerp(double a, double b, double t);
  // The crossing of segments a0-a1 and b0-b1 (ends included; parallel ones give none).
  static int32_t IntersectLines(SPointD a0, SPointD a1, SPointD b0, SPointD b1, std::vector<SCurveHit>& out);
  // Runs the other node's IntersectCurve against this one and turns its hits round.
  int32_t IntersectFromOther(const QVVectorCurve& end, const QVVectorCurve& other,
                             const QVVectorCurve& otherEnd, SPointD offset,
                             std::vector<SCurveHit>& out) const;
  // The object flags of the node's owner (0 without one).
  uint32_t OwnerFlags() const;
  static double DirectionAngle(SPointD v);

  double x = 0;
  double y = 0;
  SRect bounds;
  QVVectorCurve* next = nullptr;
  QVVectorCurve* previous = nullptr;
  QVVectorObject* owner = nullptr;
  uint32_t flags = 0;
  float pressure = 1;
  float tilt = 1;
  float velocity = 0;
  float rotation = 0;
  float fade = 1;
  float size = 1;
  float density = 1;
  float tipLength = 0;
  float tipDirectionX = 0;
  float tipDirectionY = 0;
  float plotCarry = 0;
  int32_t plotSeed = 1;
  int32_t plotCount = 0;

 private:
  // MapThrough with `map` (false: refused): point, size, tip.
  template <class Map>
  void MapPointData(Map map, bool useLocalScale, double scale, double leastTip);
  // Start and end size and density of the segment to `end`, extension nodes passed through
  // `adjust` (the owner's when interpolating, the plotter's when plotting).
  template <class Adjust>
  void SegmentFactors(const QVVectorCurve& end, Adjust adjust, bool wantDirection, double factors[4]) const;
  void ApplyAbsoluteRule(const QVVectorCurve& end, const double factors[4], double t,
                         SVectorPointData& out) const;
  void ReadPointData(SVectorPointData& out) const;
};

}  // namespace Quivane
