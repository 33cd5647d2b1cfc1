#pragma once

#include <memory>

namespace Quivane {

class QVColorManagement;
class QVLayerInterface;

// A layer handed to a plug-in; the layer services read through it.
class QVPlugInLayer {
 public:
  QVPlugInLayer(std::shared_ptr<QVLayerInterface> layer, std::shared_ptr<QVColorManagement> colors)
      : m_layer(std::move(layer)), m_colors(std::move(colors)) {}
  virtual ~QVPlugInLayer() = default;

  const std::shared_ptr<QVLayerInterface>& GetLayer() const { return m_layer; }
  const std::shared_ptr<QVColorManagement>& GetColorManagement() const { return m_colors; }

 private:
  std::shared_ptr<QVLayerInterface> m_layer;
  std::shared_ptr<QVColorManagement> m_colors;
};

}  // namespace Quivane
