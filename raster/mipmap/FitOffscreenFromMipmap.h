#pragma once

#include <cstdint>

#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

// The mip-map's base image fitted, never enlarged, into maximum width x maximum height,
// drawn from the level matching the scale; the destination is laid out anew (its own
// format and channel width) when its size differs. 0 for an empty mip-map or base.
int32_t FitOffscreenFromMipmap(const QVVOffscreen::Pointer& destination, const QVMipmap& mipmap,
                               int32_t maximumWidth, int32_t maximumHeight);

}  // namespace Quivane
