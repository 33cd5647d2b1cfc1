#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/brush/SVectorPointData.h"

namespace Quivane {

// The plotter's running state, handed from segment to segment of a line: the random sequence,
// the dab counter and, after each dab, the spacing to the next one.
struct SPlotState {
  int32_t seed = 1;
  int32_t count = 0;
  double distance = 0;
};

// The dab plotter: stamps the dabs of a vector line inside its update rectangle. This narrow
// form advances the state with a fixed spacing and hands visible dabs to Stamp; the brush
// engine's own plotter replaces the spacing and the stamping.
class QVBrushPlot {
 public:
  virtual ~QVBrushPlot() = default;

  // The brush's start and end treatment of a record (extension nodes); base: nothing.
  virtual void AdjustPointData(SVectorPointData& record) { static_cast<void>(record); }
  // Stamps one dab (only advances when not visible): the seed steps its sequence, the count
  // grows by one and state.distance becomes the spacing to the next dab.
  virtual void PlotDab(const SVectorPointData& record, bool visible, SPlotState& state);

  void SetUpdateRect(const SRect& rect) { m_update = rect; }
  const SRect& GetUpdateRect() const { return m_update; }
  // Spacing between dabs in canvas units; at least 1e-3 so a walk always advances.
  void SetSpacing(double spacing);
  double GetSpacing() const { return m_spacing; }

 protected:
  // One visible dab; base: nothing.
  virtual void Stamp(const SVectorPointData& record, const SPlotState& state) {
    static_cast<void>(record);
    static_cast<void>(state);
  }

 private:
  SRect m_update;
  double m_spacing = 1.0;
};

}  // namespace Quivane
