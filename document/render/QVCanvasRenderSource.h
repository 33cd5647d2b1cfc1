#pragma once

#include <memory>

#include "document/render/QVLayerRender.h"
#include "raster/render/QVRenderCanvas.h"

namespace Quivane {

class QVCanvas;
class QVLayerManager;

// The canvas as the display renderer sees it: the root folder, and display blocks composed
// by the layer renderer (the root's own block, then the display level in the renderer's
// composite with the excluded layers, the translation and the mask overlays). Made for a
// canvas, it hands the canvas's floating layer to the renderer at each block, so that the
// layers the floating layer carries show what it put into them.
class QVCanvasRenderSource : public QVRenderCanvas {
 public:
  explicit QVCanvasRenderSource(std::shared_ptr<QVLayerManager> manager) : m_manager(std::move(manager)) {}
  explicit QVCanvasRenderSource(const std::shared_ptr<QVCanvas>& canvas);

  std::shared_ptr<QVRenderLayer> GetRootLayer() const override;
  void ComposeBlock(const SRect& block, QVBlockRender& renderer, double zoomPercent,
                    QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                    const QVMipmap::Pointer& ownMipmap) override;
  QVLayerRender& GetLayerRender() { return m_layerRender; }

 private:
  std::shared_ptr<QVCanvas> m_canvas;
  std::shared_ptr<QVLayerManager> m_manager;
  QVLayerRender m_layerRender;
};

}  // namespace Quivane
