#pragma once

#include <memory>

namespace Quivane {

class QVCanvas;
class QVLayer;

// The layer handle given to plug-ins: the layer, and its canvas weakly, because the
// plug-in may keep the handle beyond the document's life.
class QVWrapLayer {
 public:
  QVWrapLayer(std::shared_ptr<QVLayer> layer, std::weak_ptr<QVCanvas> canvas)
      : m_layer(std::move(layer)), m_canvas(std::move(canvas)) {}
  virtual ~QVWrapLayer() = default;

  const std::shared_ptr<QVLayer>& GetLayer() const { return m_layer; }
  std::shared_ptr<QVCanvas> GetCanvas() const { return m_canvas.lock(); }

 private:
  std::shared_ptr<QVLayer> m_layer;
  std::weak_ptr<QVCanvas> m_canvas;
};

}  // namespace Quivane
