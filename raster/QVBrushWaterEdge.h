#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

// The block a column scan read last, kept by the caller between scans so that walking a
// column inside one block costs one look-up.
struct SWaterEdgeBlockCache {
  const uint16_t* samples = nullptr;  // the block's first coverage sample; null when unallocated
  SRect block;                        // empty until the first look-up
  int32_t stride = 0;                 // samples per block row
};

// One window column: the smallest vertical distance to an uncovered pixel (radius + 1
// when none) and the largest coverage met.
struct SWaterEdgeColumn {
  int32_t distance = 0;
  uint32_t largest = 0;
};

// Darkens and thickens paint near the rim of the area a stroke has covered, as dried
// watercolour does, by looking at a square window of the stroke's 16-bit coverage buffer
// around each pixel.
class QVBrushWaterEdge {
 public:
  QVBrushWaterEdge() = default;
  QVBrushWaterEdge(const QVBrushWaterEdge&) = delete;
  QVBrushWaterEdge& operator=(const QVBrushWaterEdge&) = delete;
  virtual ~QVBrushWaterEdge() = default;

  // A radius below 1e-8 resets; otherwise the window reaches ceil(radius) pixels.
  void SetParameters(double radius, double alphaPower, double valuePower);
  // Enabled flag and all parameters 0, the coverage reader dropped.
  void Reset();
  // Switching off always works; switching on only with a window.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  int32_t GetWindowRadius() const { return m_windowRadius; }

  // Reads `coverage` (16-bit single-channel samples) from now on, examining only `strokeRect`.
  void BindSource(const std::shared_ptr<QVVOffscreen>& coverage, const SRect& strokeRect);
  // Opens the coverage for reading over `rect` grown by the window radius.
  void PrepareArea(const SRect& rect);
  // Scans column x of the window around row y, rows limited to the stroke rectangle.
  SWaterEdgeColumn ScanColumn(int32_t x, int32_t y, int32_t radius, SWaterEdgeBlockCache& cache);

 private:
  void FindBlock(int32_t x, int32_t y, SWaterEdgeBlockCache& cache);

  std::shared_ptr<QVVOffscreen> m_source;
  std::unique_ptr<QVVOffscreenAccessor> m_accessor;
  bool m_enabled = false;
  double m_outerRadius = 0.0;
  int32_t m_windowRadius = 0;
  double m_innerFactor = 0.0;
  double m_rimAlpha = 0.0;
  int32_t m_valuePower = 0;
  SRect m_strokeRect;
};

}  // namespace Quivane
