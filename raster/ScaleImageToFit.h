#pragma once

#include <cstdint>

#include "raster/QVVOffscreen.h"

namespace Quivane {

// A new image of exactly width x height in the source's layout, holding the whole source
// scaled with its aspect ratio kept (enlarged when it is smaller) to touch the box on two
// sides, centred. Tiling flags (those of the resampling routines) other than 0 shrink that
// rectangle to 80 % and let the source repeat into the rest of the box. Without a source the
// result is an empty four-channel image of one-byte channels.
QVVOffscreen::Pointer ScaleImageToFit(int32_t width, int32_t height, int32_t flags,
                                      const QVVOffscreen::Pointer& source);

}  // namespace Quivane
