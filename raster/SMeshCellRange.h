#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreenAccessor;

// The extended control grid of a mesh: the a x b control points inside a border of
// reflected points, (a + 2) x (b + 2) points row by row, so that evenly spaced collinear
// points give a linear uniform quadratic B-spline surface. 0 for a grid under 2 x 2.
int32_t BuildExtendedControlGrid(int32_t a, int32_t b, const std::vector<SPointD>& points,
                                 std::vector<SPointD>& extended);
// The surface at grid parameters (u, v). Outside the mesh the border cells extrapolate.
SPointD EvaluateMeshPoint(double u, double v, int32_t width, const std::vector<SPointD>& extended);

// What a mesh rendering accumulates for one destination block part: per pixel the value
// sums (one per resampled sample), the alpha sum and the count of source pixels (or of
// covered sub-pixels) that landed on it. Sums are 64-bit and counts 32-bit, so that many
// quadrilaterals on one pixel cannot wrap them.
struct SMeshAccumulators {
  SRect part;
  int32_t samples = 1;  // value sums per pixel
  std::vector<int64_t> values;
  std::vector<int64_t> alphas;
  std::vector<uint32_t> counts;

  void Reset(const SRect& area, int32_t valueSamples);
  size_t At(int32_t x, int32_t y) const {
    return static_cast<size_t>(x - part.left) + static_cast<size_t>(y - part.top) * part.GetWidth();
  }
};

// How a mesh rendering reads its source: the mesh's origin and scales, the extended grid,
// the image kind (0 one channel, 1 gray, 3 colour of three resampled samples, 4 colour of
// four), the sample width, the default value for a missing sample and the supersampling.
struct SMeshSampling {
  double x0 = 0.0;
  double y0 = 0.0;
  double su = 0.0;
  double sv = 0.0;
  int32_t width = 0;  // of the extended grid
  const std::vector<SPointD>* extended = nullptr;
  int32_t kind = 0;
  int32_t sampleBytes = 1;
  uint32_t defaultValue = 0;
  bool supersample = false;
};

// A rectangle of lattice points (pixel corners relative to the mesh origin) whose source
// pixels are mapped together, with the pixel bounds of its deformed image.
struct SMeshCellRange {
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t firstColumn2 = 0;
  int32_t firstRow2 = 0;
  int32_t lastColumn2 = 0;
  int32_t lastRow2 = 0;
  SRect bounds;

  void SetLattice(int32_t columnFrom, int32_t columnTo, int32_t rowFrom, int32_t rowTo);
  // Positions of lattice columns first to last at parameter v.
  void EvaluateRow(double su, int32_t width, const std::vector<SPointD>& extended, double v,
                   std::vector<SPointD>& row) const;
  void ComputeBounds(double su, double sv, int32_t width, const std::vector<SPointD>& extended);
  // Maps every source pixel of the range as a quadrilateral onto the part, within `limit`,
  // adding its samples to the accumulators.
  void Accumulate(const SMeshSampling& sampling, QVVOffscreenAccessor& source, const SRect& limit,
                  std::vector<SPointD>& rowA, std::vector<SPointD>& rowB, SMeshAccumulators& sums) const;
};

// Writes the accumulated means into the destination part (the accessor on any pixel of the
// destination's access); pixels nothing landed on keep their samples.
void ResolveMeshAccumulators(const SMeshAccumulators& sums, const SRect& limit,
                             QVVOffscreenAccessor& destination, int32_t kind, int32_t sampleBytes,
                             bool supersample);

}  // namespace Quivane
