#pragma once

#include <memory>

#include "document/render/QVLayerRender.h"
#include "raster/render/QVRenderCanvas.h"

namespace Quivane {

class QVLayerManager;

// The canvas as the display renderer sees it: the root folder, and display blocks composed
// by the layer renderer (the root's own block, then the display level in the renderer's
// composite with the excluded layers, the translation and the mask overlays).
class QVCanvasRenderSource : public QVRenderCanvas {
 public:
  explicit QVCanvasRenderSource(std::shared_ptr<QVLayerManager> manager) : m_manager(std::move(manager)) {}

  std::shared_ptr<QVRenderLayer> GetRootLayer() const override;
  void ComposeBlock(const SRect& block, QVBlockRender& renderer, double zoomPercent,
                    QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                    const QVMipmap::Pointer& ownMipmap) override;
  QVLayerRender& GetLayerRender() { return m_layerRender; }

 private:
  std::shared_ptr<QVLayerManager> m_manager;
  QVLayerRender m_layerRender;
};

}  // namespace Quivane
