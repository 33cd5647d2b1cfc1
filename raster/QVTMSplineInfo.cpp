#include "raster/QVTMSplineInfo.h"

#include <cmath>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

int32_t KindOf(int32_t format) {
  switch (format & 0x70) {
    case 0x10:
      return 1;
    case 0x20:
      return 3;
    case 0x40:
      return 4;
    default:
      return 0;
  }
}

// The lattice line where grid line k of `cells` lies on a side of `pixels`.
int32_t LatticeLine(int32_t k, int32_t cells, int32_t pixels) {
  return static_cast<int32_t>(static_cast<int64_t>(k) * pixels / cells);
}

}  // namespace

int32_t QVTMSplineInfo::IsSameMesh(int32_t columns, int32_t rows, const SRect& rect,
                                   const std::vector<SPointD>& points) const {
  if (columns != m_columns || rows != m_rows || !(rect == m_rect) || points.size() != m_points.size())
    return 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!(points[i].x == m_points[i].x) || !(points[i].y == m_points[i].y)) return 0;
  }
  return 1;
}

int32_t QVTMSplineInfo::SetMesh(int32_t columns, int32_t rows, const SRect& rect,
                                const std::vector<SPointD>& points) {
  if (columns < 2 || rows < 2 || rect.IsEmpty() || points.size() != static_cast<size_t>(columns) * rows)
    return 0;
  if (IsSameMesh(columns, rows, rect, points) != 0) return 1;
  std::vector<SPointD> extended;
  if (BuildExtendedControlGrid(columns, rows, points, extended) == 0) return 0;
  m_columns = columns;
  m_rows = rows;
  m_rect = rect;
  m_points = points;
  m_extended = std::move(extended);
  m_extendedWidth = columns + 2;
  m_su = static_cast<double>(columns - 1) / rect.GetWidth();
  m_sv = static_cast<double>(rows - 1) / rect.GetHeight();
  BuildCellRanges();
  return 1;
}

void QVTMSplineInfo::BuildCellRanges() {
  m_ranges.clear();
  for (int32_t r = 0; r < m_rows - 1; ++r) {
    for (int32_t c = 0; c < m_columns - 1; ++c) {
      SMeshCellRange range;
      range.SetLattice(LatticeLine(c, m_columns - 1, m_rect.GetWidth()),
                       LatticeLine(c + 1, m_columns - 1, m_rect.GetWidth()),
                       LatticeLine(r, m_rows - 1, m_rect.GetHeight()),
                       LatticeLine(r + 1, m_rows - 1, m_rect.GetHeight()));
      range.ComputeBounds(m_su, m_sv, m_extendedWidth, m_extended);
      m_ranges.push_back(range);
    }
  }
}

SPointD QVTMSplineInfo::MapPoint(double x, double y) const {
  return EvaluateMeshPoint((x - m_rect.left) * m_su, (y - m_rect.top) * m_sv, m_extendedWidth, m_extended);
}

int32_t QVTMSplineInfo::Render(QVVOffscreen& target, QVVOffscreen& source, const SRect& sourceRect,
                               const SRect& targetRect, bool supersample) const {
  if (target.GetChannelBytes() != source.GetChannelBytes() ||
      target.GetPixelFormat() != source.GetPixelFormat() || m_extended.empty()) {
    return 0;
  }
  SMeshSampling sampling;
  sampling.x0 = m_rect.left;
  sampling.y0 = m_rect.top;
  sampling.su = m_su;
  sampling.sv = m_sv;
  sampling.width = m_extendedWidth;
  sampling.extended = &m_extended;
  sampling.kind = KindOf(source.GetPixelFormat());
  sampling.sampleBytes = source.GetChannelBytes();
  sampling.defaultValue = source.DoesInitialize() != 0 ? source.GetFillAlpha() : 0;
  sampling.supersample = supersample;
  // Only formats with an alpha plane are mapped; 4-byte samples are not.
  if ((source.GetPixelFormat() & 1) == 0 || sampling.sampleBytes > 2) return 0;
  const int32_t valueSamples = sampling.kind == 0 || sampling.kind == 1 ? 1 : sampling.kind;
  SMeshAccumulators sums;
  std::vector<SPointD> rowA;
  std::vector<SPointD> rowB;
  QVVBlockGetter parts(&target, targetRect, 1);
  SRect part;
  while (parts.Next(part) != 0) {
    QVVOffscreenAccessor writing(&target);
    QVVOffscreenAccessor reading(&source);
    if (writing.BeginRect(1, part) == 0 || reading.BeginRect(0, sourceRect) == 0) continue;
    sums.Reset(part, valueSamples);
    for (const SMeshCellRange& range : m_ranges) {
      SRect meets = range.bounds;
      if (meets.Intersect(part) == 0 || meets.Intersect(targetRect) == 0) continue;
      range.Accumulate(sampling, reading, targetRect, rowA, rowB, sums);
    }
    ResolveMeshAccumulators(sums, targetRect, writing, sampling.kind, sampling.sampleBytes, supersample);
  }
  return 1;
}

}  // namespace Quivane
