#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;

// Scan-converts one closed polygon into a one-channel 16-bit coverage offscreen by the
// even-odd rule: hard-edged (0x8000 in each pixel whose centre is inside) or anti-aliased
// (four sub-rows a pixel row, each adding up to 0x2000 by exact horizontal coverage).
// Positions step in 32.32 fixed point; edges are stepped once per band of blocks and all
// blocks of a band reuse its crossings.
class QVDrawVectorFill {
 public:
  using Pointer = std::shared_ptr<QVDrawVectorFill>;

  // One polygon side that crosses scanlines (pixel rows, or quarter rows anti-aliased).
  struct SEdge {
    int32_t first = 0;  // first scanline
    int32_t end = 0;    // scanline after the last
    int64_t slope = 0;  // x change a scanline
    int64_t x = 0;      // on the current scanline
    int64_t nextX = 0;  // on the next one
    int64_t endX = 0;   // of the side's lower end
  };
  struct SCrossing {
    int64_t x = 0;
    int32_t scanline = 0;
  };

  static constexpr uint16_t kFullCoverage = 0x8000;
  static constexpr uint16_t kSubRowCoverage = 0x2000;

  QVDrawVectorFill() = default;
  virtual ~QVDrawVectorFill() = default;

  void SetPoints(const std::vector<SPointD>& points) { m_points = points; }
  void SetTarget(std::shared_ptr<QVVOffscreen> target, const SRect& area);
  void SetAntiAlias(int32_t antiAlias) { m_antiAlias = antiAlias; }
  // Adds the polygon's coverage to the target inside the area.
  void Fill();

  // Span writers for the current crossings, cut to the columns [left, right) of an access
  // open for writing on the target.
  void WriteSolidSpans(QVVOffscreenAccessor& accessor, int32_t left, int32_t right) const;
  void AccumulateSpans(QVVOffscreenAccessor& accessor, int32_t left, int32_t right) const;

  const std::vector<SCrossing>& GetCrossings() const { return m_crossings; }

 private:
  // Fills the edges; the first row the polygon reaches.
  int32_t BuildEdges();
  void AddEdge(SPointD from, SPointD to);
  // Steps every edge over the scanlines [from, to), recording crossings when asked.
  void StepEdges(int32_t from, int32_t to, bool record);
  void InsertCrossing(int64_t x, int32_t scanline, size_t scanlineStart);
  int32_t Scale() const { return m_antiAlias != 0 ? 4 : 1; }

  std::vector<SPointD> m_points;
  std::shared_ptr<QVVOffscreen> m_target;
  SRect m_area;
  int32_t m_antiAlias = 0;
  std::vector<SEdge> m_edges;
  std::vector<SCrossing> m_crossings;
};

}  // namespace Quivane
