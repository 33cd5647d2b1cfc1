#pragma once

#include <functional>
#include <memory>

#include "raster/QVVOffscreen.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

// Makes a software graphic context drawing into the offscreen, with origin (0, 0); the caller
// sets the clip. Overlays draw their images through it.
using OffscreenContextMaker = std::function<std::unique_ptr<QVGraphicContext>(const QVVOffscreen::Pointer&)>;

}  // namespace Quivane
