#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreen;

// A layer colour conversion as a mip-map update uses it: the conversion record's kind (0
// and -1 change nothing), its alternate switch, and the conversion of a rectangle of an
// offscreen in place. The conversions themselves belong to the layers' colour settings.
class QVLayerColorConversion {
 public:
  virtual ~QVLayerColorConversion() = default;
  virtual int32_t GetKind() const = 0;
  virtual int32_t GetAlternateSwitch() const = 0;
  // Converts `rect` of `offscreen` in place at `amount` (256 is full), by the alternate
  // conversion when `useAlternate` is non-zero; 0 when it could not.
  virtual int32_t ConvertRect(QVVOffscreen& offscreen, const SRect& rect, int32_t amount,
                              int32_t useAlternate) const = 0;
};

}  // namespace Quivane
