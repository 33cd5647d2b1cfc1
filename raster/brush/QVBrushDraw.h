#pragma once

#include "raster/brush/QVBrushPlot.h"
#include "raster/brush/QVVectorDraw.h"

namespace Quivane {

// The engine that renders vector objects as brush strokes: outlines and fill areas arrive as
// vector drawing, lines as dabs.
class QVBrushDraw : public QVVectorDraw, public QVBrushPlot {};

}  // namespace Quivane
