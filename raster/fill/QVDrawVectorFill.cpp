#include "raster/fill/QVDrawVectorFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

constexpr double kFixedOne = 4294967296.0;
constexpr int64_t kFraction = 0xFFFFFFFF;
// Rounding of conversions: just over one half, so that exact halves round away from zero.
constexpr double kRounding = 0.50000001;

int64_t ToFixed(double value) {
  const double scaled = value * kFixedOne;
  return static_cast<int64_t>(scaled >= 0 ? scaled + kRounding : scaled - kRounding);
}

int32_t WholePart(int64_t fixed) { return static_cast<int32_t>(fixed >> 32); }

// The coverage sample at (x, y) of an access open for writing; null without one.
uint16_t* SampleAt(QVVOffscreenAccessor& accessor, int32_t x, int32_t y) {
  if (accessor.MoveTo(x, y) == 0) return nullptr;
  return reinterpret_cast<uint16_t*>(accessor.GetAlpha());
}

void AddCoverage(QVVOffscreenAccessor& accessor, int32_t x, int32_t y, uint32_t amount) {
  if (uint16_t* sample = SampleAt(accessor, x, y)) *sample = static_cast<uint16_t>(*sample + amount);
}

}  // namespace

void QVDrawVectorFill::SetTarget(std::shared_ptr<QVVOffscreen> target, const SRect& area) {
  m_target = std::move(target);
  m_area = area;
}

void QVDrawVectorFill::AddEdge(SPointD from, SPointD to) {
  const int32_t top = m_area.top * Scale();
  const int32_t bottom = m_area.bottom * Scale();
  const auto s0 = static_cast<int32_t>(std::ceil(from.y));
  const auto s1 = static_cast<int32_t>(std::ceil(to.y));
  if ((s0 < top - 1 && s1 < top - 1) || (s0 > bottom && s1 > bottom) || s0 == s1) return;
  const double slope = (to.x - from.x) / (to.y - from.y);
  SEdge edge;
  edge.slope = ToFixed(slope);
  if (s0 < s1) {
    edge.first = s0;
    edge.end = s1;
    edge.x = ToFixed(from.x + (s0 - from.y) * slope);
    edge.endX = ToFixed(to.x);
  } else {
    edge.first = s1;
    edge.end = s0;
    edge.x = ToFixed(to.x + (s1 - to.y) * slope);
    edge.endX = ToFixed(from.x);
  }
  edge.nextX = edge.end - edge.first > 1 ? edge.x + edge.slope : edge.endX;
  m_edges.push_back(edge);
}

int32_t QVDrawVectorFill::BuildEdges() {
  // Sample positions: pixel centres when hard-edged, quarter rows when anti-aliased.
  const bool antiAlias = m_antiAlias != 0;
  const auto place = [antiAlias](const SPointD& p) {
    return antiAlias ? SPointD{p.x - 0.001, (p.y - 0.001) * 4} : SPointD{p.x + 0.499, p.y - 0.501};
  };
  m_edges.clear();
  m_edges.reserve(m_points.size());
  SPointD previous = place(m_points.back());
  auto first = static_cast<int32_t>(std::ceil(previous.y));
  for (const SPointD& point : m_points) {
    const SPointD current = place(point);
    first = std::min(first, static_cast<int32_t>(std::ceil(current.y)));
    AddEdge(previous, current);
    previous = current;
  }
  return antiAlias ? first >> 2 : first;
}

void QVDrawVectorFill::InsertCrossing(int64_t x, int32_t scanline, size_t scanlineStart) {
  const auto from = m_crossings.begin() + static_cast<std::ptrdiff_t>(scanlineStart);
  const auto at = std::upper_bound(from, m_crossings.end(), x,
                                   [](int64_t value, const SCrossing& c) { return value < c.x; });
  m_crossings.insert(at, SCrossing{x, scanline});
}

void QVDrawVectorFill::StepEdges(int32_t from, int32_t to, bool record) {
  m_crossings.clear();
  for (int32_t scanline = from; scanline < to; ++scanline) {
    const size_t scanlineStart = m_crossings.size();
    for (SEdge& edge : m_edges) {
      if (scanline < edge.first || scanline >= edge.end) continue;
      if (record) InsertCrossing(edge.x, scanline, scanlineStart);
      edge.x = edge.nextX;
      edge.nextX = scanline >= edge.end - 2 ? edge.endX : edge.nextX + edge.slope;
    }
  }
}

void QVDrawVectorFill::WriteSolidSpans(QVVOffscreenAccessor& accessor, int32_t left, int32_t right) const {
  for (size_t i = 0; i + 1 < m_crossings.size(); i += 2) {
    const SCrossing& start = m_crossings[i];
    const int32_t from = std::max(WholePart(start.x), left);
    const int32_t to = std::min(WholePart(m_crossings[i + 1].x), right);
    for (int32_t x = from; x < to; ++x) {
      if (uint16_t* sample = SampleAt(accessor, x, start.scanline)) *sample = kFullCoverage;
    }
  }
}

void QVDrawVectorFill::AccumulateSpans(QVVOffscreenAccessor& accessor, int32_t left, int32_t right) const {
  const int64_t leftFixed = int64_t{left} << 32;
  const int64_t rightFixed = int64_t{right} << 32;
  for (size_t i = 0; i + 1 < m_crossings.size(); i += 2) {
    const int64_t x0 = m_crossings[i].x;
    const int64_t x1 = m_crossings[i + 1].x;
    if (x0 >= rightFixed || x1 <= leftFixed) continue;
    const int32_t row = m_crossings[i].scanline / 4;
    const int32_t first = x0 > leftFixed ? WholePart(x0) : left;
    const int64_t f0 = x0 > leftFixed ? (x0 & kFraction) : 0;
    const int32_t last = x1 < rightFixed ? WholePart(x1) : right;
    const int64_t f1 = x1 < rightFixed ? (x1 & kFraction) : 0;
    if (last > first) {
      AddCoverage(accessor, first, row, static_cast<uint32_t>(((int64_t{1} << 32) - f0) >> 19));
      for (int32_t x = first + 1; x < last; ++x) AddCoverage(accessor, x, row, kSubRowCoverage);
      if (f1 != 0) AddCoverage(accessor, last, row, static_cast<uint32_t>(f1 >> 19));
    } else if (last == first && f0 < f1) {
      AddCoverage(accessor, first, row, static_cast<uint32_t>((f1 - f0) >> 19));
    }
  }
}

void QVDrawVectorFill::Fill() {
  // Coverage is one 16-bit channel; any other target is left alone.
  if (m_points.empty() || !m_target || m_target->GetPixelFormat() != QVVOffscreen::kSingleChannel ||
      m_target->GetChannelBytes() != 2) {
    return;
  }
  const int32_t scale = Scale();
  const int32_t firstRow = BuildEdges();
  if (firstRow < m_area.top) StepEdges(firstRow * scale, m_area.top * scale, false);
  QVVOffscreenAccessor accessor(m_target.get());
  if (accessor.BeginRect(1, m_area) != 0) {
    QVVBlockGetter blocks(accessor);
    int32_t bandBottom = std::numeric_limits<int32_t>::min();
    SRect piece;
    while (blocks.Next(piece) != 0) {
      if (piece.bottom > bandBottom) {
        StepEdges(piece.top * scale, piece.bottom * scale, true);
        bandBottom = piece.bottom;
      }
      if (m_antiAlias != 0) {
        AccumulateSpans(accessor, piece.left, piece.right);
      } else {
        WriteSolidSpans(accessor, piece.left, piece.right);
      }
    }
  }
  m_edges.clear();
  m_crossings.clear();
}

}  // namespace Quivane
