#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "vector/SVectorCrossingSource.h"
#include "vector/SVectorCutPoint.h"
#include "vector/SVectorEndSegment.h"

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;
class QVVectorCurve;
class QVVectorObject;

// A region of the canvas (a rectangle, a polygon or the set pixels of a mask) that vector
// lines are tested, cut and crossed against. A new region is inactive: it holds every
// point and finds no crossings. Each setter replaces the region wholly.
class QVVectorIntersect {
 public:
  // Steps along the boundary from a crossing that give its direction.
  static constexpr int32_t kSideSteps = 10;

  QVVectorIntersect();
  QVVectorIntersect(const QVVectorIntersect&) = delete;
  QVVectorIntersect& operator=(const QVVectorIntersect&) = delete;
  virtual ~QVVectorIntersect();

  void SetRect(const SRect& rect);
  void SetPolygon(const SPointD* points, int32_t count);
  // The region is the mask's pixels whose value has its top bit set, within the mask's
  // allocated blocks and `limit` (mask pixels); mask pixel (0, 0) lies at `offset`.
  void SetMask(const std::shared_ptr<QVVOffscreen>& mask, SPoint offset, const SRect& limit);

  bool IsActive() const { return m_active != 0; }
  const SRect& GetBounds() const { return m_bounds; }

  int32_t ContainsPoint(SPointD point) const;
  // With all: 1 when the segment lies wholly inside; without: 1 when any of it does.
  int32_t TestCurve(const QVVectorCurve& curve, bool all) const;
  int32_t TestObject(const QVVectorObject& object, bool all) const;
  // Appends where the segment enters (kind 0) and leaves (kind 1) the region, sampled about
  // twice per unit of length; `inside` is the state at the segment's start and becomes the
  // state at its end. With shape, the records carry side points along the boundary.
  int32_t FindCurveCrossings(QVVectorCurve& curve, int32_t shape, int32_t& inside,
                             std::vector<SVectorCutPoint>& out) const;
  int32_t FindCrossings(QVVectorObject& object, int32_t shape, int32_t& inside,
                        std::vector<SVectorCutPoint>& out) const;

  // Kind-2 records on a's curves where a meets b (moved by offset) or b's end probes; the
  // region takes no part. With a == b, the self-crossings, each on both curves.
  static int32_t IntersectObjects(QVVectorObject& a, QVVectorObject& b, SPoint offset, int32_t shape,
                                  std::vector<SVectorCutPoint>& out);
  // IntersectObjects of a with the strokes, fills and balloons of every source that reach a's
  // bounds; strokes of other layers drawn with composite mode 27 or 35 take no part.
  static int32_t FindLineCrossings(QVVectorObject& a, int32_t shape,
                                   const std::vector<SVectorCrossingSource>& sources,
                                   std::vector<SVectorCutPoint>& out);

  // 1 when mask pixel (x, y) exists and the top bit of its value is set.
  int32_t IsMaskPixelSet(int32_t x, int32_t y) const;
  // Walks the mask's boundary `steps` steps each way from the cell of the inside point,
  // starting from the side of the outside one; the two ends in canvas pixels.
  void TraceMaskBoundary(SPointD inside, SPointD outside, int32_t steps, SPointD& first,
                         SPointD& second) const;
  // The point moved `distance` along the nearest side of the bounds, going round the
  // rectangle down the left side, right along the bottom, up the right and left along the top.
  SPointD StepAlongNearestEdge(SPointD point, double distance) const;
  // A record of kind 2 on `curve`; with direction, the side points lie along the other
  // curve's tangent at its parameter.
  static void InitCurveCrossing(SVectorCutPoint& record, int32_t hasDirection, SPointD point,
                                QVVectorCurve* curve, double t, const QVVectorCurve& other, double otherT);

 private:
  enum class Kind { kRectangle, kPolygon, kMask };

  Kind GetKind() const;
  bool OverlapsStrictly(const SRect& rect) const;
  bool Contains(const SRect& rect) const;
  bool IsUsableCell(SPoint cell) const;
  SPoint WalkBoundary(SPoint cell, int32_t direction, int32_t turn, int32_t tries, int32_t steps) const;
  SPointD SideVector(const QVVectorCurve& curve, double t, SPointD point, SPointD previous,
                     int32_t state) const;
  void ReleaseMask();
  // Tests every curve of a against the probes; `met` notes per probe whether any record came.
  static int32_t IntersectProbes(QVVectorCurve& curve, bool same, int32_t shape,
                                 const std::vector<SVectorEndSegment>& probes, std::vector<SCurveHit>& hits,
                                 std::vector<SVectorCutPoint>& out, std::vector<bool>& met);

  std::shared_ptr<QVVOffscreen> m_mask;
  std::unique_ptr<QVVOffscreenAccessor> m_accessor;
  SPoint m_offset;
  SRect m_bounds;
  std::vector<SPointD> m_points;
  int32_t m_maskFlag = 0;
  int32_t m_active = 0;
  int32_t m_polygonFlag = 0;
};

}  // namespace Quivane
