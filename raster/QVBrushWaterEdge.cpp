#include "raster/QVBrushWaterEdge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/PixelRounding.h"

namespace Quivane {

namespace {

bool Contains(const SRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void QVBrushWaterEdge::SetParameters(double radius, double alphaPower, double valuePower) {
  if (radius < 1e-8) {
    Reset();
    return;
  }
  m_outerRadius = radius + 1.0;
  m_windowRadius = static_cast<int32_t>(std::ceil(radius));
  const double power = std::clamp(alphaPower, 0.01, 1.0);
  m_innerFactor = power * 10.0 / (radius + 1.0);
  m_rimAlpha = power * 3.0;
  m_valuePower = static_cast<int32_t>(RoundHalfAway(valuePower * 200.0));
}

void QVBrushWaterEdge::Reset() {
  m_enabled = false;
  m_outerRadius = 0.0;
  m_windowRadius = 0;
  m_innerFactor = 0.0;
  m_rimAlpha = 0.0;
  m_valuePower = 0;
  m_accessor.reset();
  m_source.reset();
}

void QVBrushWaterEdge::SetEnabled(bool enabled) {
  if (!enabled) {
    m_enabled = false;
  } else if (m_windowRadius != 0) {
    m_enabled = true;
  }
}

void QVBrushWaterEdge::BindSource(const std::shared_ptr<QVVOffscreen>& coverage, const SRect& strokeRect) {
  // The old reader goes before the image it reads may be released.
  m_accessor = std::make_unique<QVVOffscreenAccessor>(coverage.get());
  m_source = coverage;
  m_strokeRect = strokeRect;
}

void QVBrushWaterEdge::PrepareArea(const SRect& rect) {
  if (!m_accessor) return;
  SRect grown = rect;
  grown.Inflate(m_windowRadius, m_windowRadius);
  m_accessor->BeginRect(0, grown);
}

void QVBrushWaterEdge::FindBlock(int32_t x, int32_t y, SWaterEdgeBlockCache& cache) {
  cache.samples = nullptr;
  const int32_t index = m_source ? m_source->GetBlockIndex(x, y) : -1;
  if (index < 0) {
    cache.block = SRect{x, y, x + 1, y + 1};
    return;
  }
  cache.block = m_source->GetBlockRect(index);
  if (m_source->HasBlockMemory(index) && m_accessor->MoveTo(cache.block.left, cache.block.top)) {
    cache.samples = reinterpret_cast<const uint16_t*>(m_accessor->GetAlpha());
    cache.stride = m_accessor->GetAlphaRowBytes() / 2;
  }
}

// The window's rows run to the stroke rectangle's last row inclusive: an uncovered pixel on
// that row is as near as any other.
SWaterEdgeColumn QVBrushWaterEdge::ScanColumn(int32_t x, int32_t y, int32_t radius,
                                              SWaterEdgeBlockCache& cache) {
  SWaterEdgeColumn result{radius + 1, 0};
  if (!m_accessor || x < m_strokeRect.left || x >= m_strokeRect.right) return result;
  const int32_t first = std::max(y - radius, m_strokeRect.top);
  const int32_t end = std::min(y + radius + 1, m_strokeRect.bottom);
  for (int32_t row = first; row < end; ++row) {
    if (!Contains(cache.block, x, row)) FindBlock(x, row, cache);
    const uint16_t value =
        cache.samples ? cache.samples[(row - cache.block.top) * cache.stride + (x - cache.block.left)] : 0;
    if (value == 0) {
      result.distance = std::min(result.distance, std::abs(row - y));
    } else {
      result.largest = std::max<uint32_t>(result.largest, value);
    }
  }
  return result;
}

}  // namespace Quivane
