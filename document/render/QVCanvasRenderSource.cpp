#include "document/render/QVCanvasRenderSource.h"

#include "document/canvas/QVLayerManager.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

std::shared_ptr<QVRenderLayer> QVCanvasRenderSource::GetRootLayer() const {
  return m_manager->GetRootFolder();
}

void QVCanvasRenderSource::ComposeBlock(const SRect& block, QVBlockRender& renderer, double zoomPercent,
                                        QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                                        const QVMipmap::Pointer& /*ownMipmap*/) {
  const QVLayer::Pointer& root = m_manager->GetRootFolder();
  if (!root || !root->GetRenderMipmap()) return;
  // The whole block of the level: composition and up-to-date marks go by blocks.
  const QVVOffscreen::Pointer level = root->GetRenderMipmap()->GetLevelOffscreenForScale(zoomPercent);
  if (!level) return;
  SRect whole = level->GetBlockRect(level->GetBlockIndex(block.left, block.top));
  whole.Intersect(level->GetBounds());
  m_layerRender.RenderDisplayBlock(*m_manager, whole, renderer, zoomPercent, translation, composite);
}

}  // namespace Quivane
