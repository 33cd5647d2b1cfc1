#pragma once

#include <memory>

namespace Quivane {

class QVCanvasInterface;
class QVLayerInterface;

// The layer handle given to plug-ins: the layer, and its canvas weakly, because the
// plug-in may keep the handle beyond the document's life.
class QVWrapLayer {
 public:
  QVWrapLayer(std::shared_ptr<QVLayerInterface> layer, std::weak_ptr<QVCanvasInterface> canvas)
      : m_layer(std::move(layer)), m_canvas(std::move(canvas)) {}
  virtual ~QVWrapLayer() = default;

  const std::shared_ptr<QVLayerInterface>& GetLayer() const { return m_layer; }
  std::shared_ptr<QVCanvasInterface> GetCanvas() const { return m_canvas.lock(); }

 private:
  std::shared_ptr<QVLayerInterface> m_layer;
  std::weak_ptr<QVCanvasInterface> m_canvas;
};

}  // namespace Quivane
