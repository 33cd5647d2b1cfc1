#include "imagefile/RenderCanvasForExport.h"

#include <utility>

namespace Quivane {
namespace {

// Set at start-up on the user-interface thread, which is also the only thread that exports.
CanvasExportRenderer& Renderer() {
  static CanvasExportRenderer renderer;
  return renderer;
}

}  // namespace

QVVOffscreen::Pointer RenderCanvasForExport(QVCanvasImageSource& canvas, int32_t width, int32_t height,
                                            int32_t flag) {
  const CanvasExportRenderer& renderer = Renderer();
  return renderer ? renderer(canvas, width, height, flag) : nullptr;
}

void SetCanvasExportRenderer(CanvasExportRenderer renderer) { Renderer() = std::move(renderer); }

}  // namespace Quivane
