#pragma once

#include <cstdint>

#include "raster/tone/QVTone.h"

namespace Quivane {

struct SToneDrawParameter;

// What a tone drawing derives from the tone and the render scale before it can draw
// (the screen cell and, in the drawing, its threshold tables). Deriving is costly, so a
// work data is kept between blocks and renders and rebuilt only when marked or when it
// was built for another tone or scale.
class QVToneWorkData {
 public:
  QVToneWorkData() = default;
  QVToneWorkData(const QVToneWorkData&) = delete;
  QVToneWorkData& operator=(const QVToneWorkData&) = delete;
  virtual ~QVToneWorkData() = default;

  // 1 after a parameter change: rebuild at the next use.
  int32_t rebuildMark = 1;

  bool NeedsRebuild(const SToneDrawParameter& parameter, const QVTone& tone) const;
  // Records what the work data was built for and derives the screen cell.
  void Build(const SToneDrawParameter& parameter, const QVTone& tone);

  bool IsBuilt() const { return m_built; }
  // The screen cell in pixels: scale / 100 * (resolution / line frequency), the scale
  // being the render's when the tone follows the view and 100 otherwise.
  double GetCellSize() const { return m_cellSize; }
  const QVTone& GetBuiltTone() const { return m_tone; }

 private:
  bool m_built = false;
  QVTone m_tone;
  double m_scalePercent = 0.0;
  double m_cellSize = 0.0;
};

}  // namespace Quivane
