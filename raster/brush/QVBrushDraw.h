#pragma once

#include "raster/brush/QVVectorDraw.h"

namespace Quivane {

// The engine that renders vector objects as brush strokes.
class QVBrushDraw : public QVVectorDraw {};

}  // namespace Quivane
