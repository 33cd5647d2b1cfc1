#pragma once

#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

// A bitmap of the same size and layout owning a copy of the source's pixels (never shared).
// A store that cannot be made raises the framework's allocation exception.
QVBitmap::Pointer CopyGlyphBitmap(const QVBitmap& source);

}  // namespace Quivane
