#include "document/render/QVCanvasRenderSource.h"

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "raster/QVVOffscreen.h"
#include "raster/selection/QVResizableFloatingLayer.h"

namespace Quivane {

QVCanvasRenderSource::QVCanvasRenderSource(const std::shared_ptr<QVCanvas>& canvas)
    : m_canvas(canvas), m_manager(canvas->GetLayerManager()) {}

std::shared_ptr<QVRenderLayer> QVCanvasRenderSource::GetRootLayer() const {
  return m_manager->GetRootFolder();
}

void QVCanvasRenderSource::ComposeBlock(const SRect& block, QVBlockRender& renderer, double zoomPercent,
                                        QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                                        const QVMipmap::Pointer& /*ownMipmap*/) {
  const QVLayer::Pointer& root = m_manager->GetRootFolder();
  if (!root || !root->GetRenderMipmap()) return;
  // The canvas may have started or ended a floating operation since the last block.
  if (m_canvas)
    m_layerRender.SetFloatingLayer(
        std::dynamic_pointer_cast<QVRenderFloatingLayer>(m_canvas->GetFloatingLayer()));
  // The whole block of the level: composition and up-to-date marks go by blocks.
  const QVVOffscreen::Pointer level = root->GetRenderMipmap()->GetLevelOffscreenForScale(zoomPercent);
  if (!level) return;
  SRect whole = level->GetBlockRect(level->GetBlockIndex(block.left, block.top));
  whole.Intersect(level->GetBounds());
  m_layerRender.RenderDisplayBlock(*m_manager, whole, renderer, zoomPercent, translation, composite);
}

}  // namespace Quivane
