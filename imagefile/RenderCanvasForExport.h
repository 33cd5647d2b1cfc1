#pragma once

#include <cstdint>
#include <functional>

#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVCanvasImageSource;

// Renders the canvas's picture into a new offscreen that fits in width x height; `flag` is
// passed on to the renderer. Empty when there is nothing to render.
QVVOffscreen::Pointer RenderCanvasForExport(QVCanvasImageSource& canvas, int32_t width, int32_t height,
                                            int32_t flag);

// Composing a canvas needs its layer tree, which lives above the image files: the document's
// renderer installs itself here at start-up, before any canvas is exported. Until then there is
// nothing to render. An empty function removes the renderer.
using CanvasExportRenderer = std::function<QVVOffscreen::Pointer(QVCanvasImageSource& canvas, int32_t width,
                                                                 int32_t height, int32_t flag)>;
void SetCanvasExportRenderer(CanvasExportRenderer renderer);

}  // namespace Quivane
