#pragma once

#include <cstdint>

namespace Quivane {

class QVTone;
class QVToneWorkData;
class QVVOffscreenAccessor;
struct SToneDrawParameter;

// Draws one destination block of a tone. This class prepares the work data and hands the
// block to the screening method the work data selects; the halftone methods themselves
// are the subclass's.
class QVToneDraw {
 public:
  QVToneDraw() = default;
  QVToneDraw(const QVToneDraw&) = delete;
  QVToneDraw& operator=(const QVToneDraw&) = delete;
  virtual ~QVToneDraw() = default;

  // The block is the parameter's block rectangle; the source access may be unopened when
  // the tone has no source. statistics (two ints) may be null. Gives 0
  // without a work data or when it cannot be prepared, else 1 and clears its mark.
  int32_t Draw(QVVOffscreenAccessor& source, QVVOffscreenAccessor& destination,
               const SToneDrawParameter& parameter, const QVTone& tone, QVToneWorkData* workData,
               int32_t* statistics);

 protected:
  // Screening type 1 to 7 of the bound tone, on the bound block; false when the work data
  // cannot be prepared for it.
  virtual bool PrepareWorkData(const SToneDrawParameter& parameter, const QVTone& tone,
                               QVToneWorkData& workData);
  virtual void DrawBlock(int32_t screeningType, QVVOffscreenAccessor& source,
                         QVVOffscreenAccessor& destination, const SToneDrawParameter& parameter,
                         const QVTone& tone, QVToneWorkData& workData, int32_t* statistics) = 0;
};

}  // namespace Quivane
