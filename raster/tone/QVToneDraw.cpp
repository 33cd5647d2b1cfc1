#include "raster/tone/QVToneDraw.h"

#include "raster/tone/QVToneWorkData.h"

namespace Quivane {

int32_t QVToneDraw::Draw(QVVOffscreenAccessor& source, QVVOffscreenAccessor& destination,
                         const SToneDrawParameter& parameter, const QVTone& tone, QVToneWorkData* workData,
                         int32_t* statistics) {
  if (workData == nullptr) return 0;
  if (workData->NeedsRebuild(parameter, tone) && !PrepareWorkData(parameter, tone, *workData)) return 0;
  DrawBlock(tone.screeningType, source, destination, parameter, tone, *workData, statistics);
  workData->rebuildMark = 0;
  return 1;
}

bool QVToneDraw::PrepareWorkData(const SToneDrawParameter& parameter, const QVTone& tone,
                                 QVToneWorkData& workData) {
  workData.Build(parameter, tone);
  return true;
}

}  // namespace Quivane
