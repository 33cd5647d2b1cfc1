#pragma once

#include "platform/api/NativeWindowRecords.h"

namespace Quivane::Legacy {

class QVRgn;

// Clips the presentation of one paint to a region it does not own, for its own lifetime:
// the clip is reset however the drawing ends.
class QVClipRgn {
 public:
  QVClipRgn(SNativePaintParam* paint, const QVRgn* region);
  QVClipRgn(const QVClipRgn&) = delete;
  QVClipRgn& operator=(const QVClipRgn&) = delete;
  virtual ~QVClipRgn();

 private:
  SNativePaintParam* m_paint;
  const QVRgn* m_region;
};

}  // namespace Quivane::Legacy
