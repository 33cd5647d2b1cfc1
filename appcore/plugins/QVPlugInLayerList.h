#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Quivane {

class QVColorManagement;
class QVLayerInterface;
class QVLayerModelInterface;
class QVPlugInLayer;
class QVVOffscreen;

// A canvas's layers as plug-in layer objects, each made on first request and kept for the
// list's life, so a plug-in gets the same object for the same layer.
class QVPlugInLayerList {
 public:
  QVPlugInLayerList(std::shared_ptr<QVLayerModelInterface> model, std::shared_ptr<QVColorManagement> colors);
  virtual ~QVPlugInLayerList();

  int32_t GetCount() const;
  // Null outside the list.
  QVPlugInLayer* GetLayer(int32_t index);
  // Null for a layer outside the list.
  QVPlugInLayer* FindLayer(const std::shared_ptr<QVLayerInterface>& layer);
  // May be empty.
  std::shared_ptr<QVVOffscreen> GetCompositeOffscreen() const;
  const std::shared_ptr<QVColorManagement>& GetColorManagement() const { return m_colors; }

 private:
  std::shared_ptr<QVLayerModelInterface> m_model;
  std::shared_ptr<QVColorManagement> m_colors;
  std::vector<std::unique_ptr<QVPlugInLayer>> m_layers;
};

}  // namespace Quivane
