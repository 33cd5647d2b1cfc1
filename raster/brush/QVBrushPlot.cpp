#include "raster/brush/QVBrushPlot.h"

#include <algorithm>

namespace Quivane {

void QVBrushPlot::PlotDab(const SVectorPointData& record, bool visible, SPlotState& state) {
  if (visible) Stamp(record, state);
  // A 32-bit linear congruential step: the same seed always gives the same dabs.
  state.seed = static_cast<int32_t>(static_cast<uint32_t>(state.seed) * 1103515245u + 12345u);
  ++state.count;
  state.distance = m_spacing;
}

void QVBrushPlot::SetSpacing(double spacing) { m_spacing = std::max(spacing, 1e-3); }

}  // namespace Quivane
