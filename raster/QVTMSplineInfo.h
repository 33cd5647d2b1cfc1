#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/SMeshCellRange.h"

namespace Quivane {

// The mesh of a mesh transformation: a x b control points that start evenly spaced over a
// rectangle and are dragged to deform it, the extended grid that makes them a quadratic
// B-spline surface, the scales from pixels to grid cells, and the ranges of whole grid
// cells its rendering maps piece by piece.
class QVTMSplineInfo {
 public:
  // Takes a new mesh unless it is the cached one; 0 for a grid under 2 x 2 or a point
  // count that does not match.
  int32_t SetMesh(int32_t columns, int32_t rows, const SRect& rect, const std::vector<SPointD>& points);
  // 1 when every value equals the cached one exactly (a NaN never matches).
  int32_t IsSameMesh(int32_t columns, int32_t rows, const SRect& rect,
                     const std::vector<SPointD>& points) const;
  // A pixel position carried through the deformation (also outside the rectangle).
  SPointD MapPoint(double x, double y) const;

  // Maps the source rectangle's pixels through the mesh into the target rectangle, block
  // part by block part, averaging what lands on each pixel; with `supersample` the edges
  // are anti-aliased on an 8 x 8 grid. 0 for images of different format or sample width.
  int32_t Render(QVVOffscreen& target, QVVOffscreen& source, const SRect& sourceRect, const SRect& targetRect,
                 bool supersample) const;

  const std::vector<SMeshCellRange>& GetCellRanges() const { return m_ranges; }

 private:
  void BuildCellRanges();
  // True when the control points are the rectangle's evenly spaced ones moved by whole
  // pixels (the shift): every source pixel then lands on exactly one target pixel.
  bool IsWholePixelShift(SPoint& shift) const;

  SRect m_rect;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  std::vector<SPointD> m_points;
  int32_t m_extendedWidth = 0;
  std::vector<SPointD> m_extended;
  double m_su = 0.0;
  double m_sv = 0.0;
  std::vector<SMeshCellRange> m_ranges;
};

}  // namespace Quivane
