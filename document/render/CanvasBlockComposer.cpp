#include "document/render/CanvasBlockComposer.h"

#include "document/canvas/QVCanvas.h"
#include "document/render/QVLayerRender.h"
#include "raster/QVBlockRender.h"

namespace Quivane {

void InstallCanvasBlockComposer() {
  QVCanvas::SetBlockComposer([](QVLayerManager& manager, const SRect& block, double scale) {
    QVLayerRender render;
    QVBlockRender compositor;
    render.RenderCanvasBlock(manager, block, compositor, scale);
  });
}

}  // namespace Quivane
