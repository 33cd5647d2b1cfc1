#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The caller's colour settings for an import or export: the two numeric settings of a
// colour management and the names of its RGB and CMYK profiles.
struct SColorProfileSettings {
  int32_t engineKind = 0;
  int32_t renderingIntent = 0;
  QVString rgbProfile;
  QVString cmykProfile;
};

}  // namespace Quivane
