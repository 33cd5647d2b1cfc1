#include "raster/render/QVLayerRender.h"

#include "raster/render/QVRenderCanvas.h"

namespace Quivane {

void QVLayerRender::ComposeBlock(QVRenderCanvas& canvas, const SRect& block, QVBlockRender& renderer,
                                 double zoomPercent, QVColorTranslator* translation,
                                 const QVMipmap::Pointer& composite) const {
  canvas.ComposeBlock(block, renderer, zoomPercent, translation, composite, m_ownMipmap.lock());
}

}  // namespace Quivane
