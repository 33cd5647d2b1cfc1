#include "raster/tone/QVToneWorkData.h"

#include "raster/tone/SToneDrawParameter.h"

namespace Quivane {

bool QVToneWorkData::NeedsRebuild(const SToneDrawParameter& parameter, const QVTone& tone) const {
  // A NaN scale compares unequal and so always rebuilds, which is the safe answer.
  return rebuildMark != 0 || !m_built || !(m_tone == tone) || m_scalePercent != parameter.scalePercent;
}

void QVToneWorkData::Build(const SToneDrawParameter& parameter, const QVTone& tone) {
  m_tone = tone;
  m_scalePercent = parameter.scalePercent;
  const double percent = tone.scaleWithView == 1 ? parameter.scalePercent : 100.0;
  const double cell = tone.lineFrequency == 0.0 ? 1.0 : tone.resolution / tone.lineFrequency;
  m_cellSize = percent / 100.0 * cell;
  m_built = true;
}

}  // namespace Quivane
