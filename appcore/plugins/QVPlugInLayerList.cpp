#include "appcore/plugins/QVPlugInLayerList.h"

#include "appcore/plugins/QVLayerModelInterface.h"
#include "appcore/plugins/QVPlugInLayer.h"

namespace Quivane {

QVPlugInLayerList::QVPlugInLayerList(std::shared_ptr<QVLayerModelInterface> model,
                                     std::shared_ptr<QVColorManagement> colors)
    : m_model(std::move(model)), m_colors(std::move(colors)) {
  m_layers.resize(static_cast<size_t>(GetCount()));
}

QVPlugInLayerList::~QVPlugInLayerList() = default;

int32_t QVPlugInLayerList::GetCount() const { return m_model ? m_model->GetLayerCount() : 0; }

QVPlugInLayer* QVPlugInLayerList::GetLayer(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_layers.size())) return nullptr;
  std::unique_ptr<QVPlugInLayer>& slot = m_layers[static_cast<size_t>(index)];
  if (!slot) {
    std::shared_ptr<QVLayerInterface> layer = m_model->GetLayer(index);
    if (!layer) return nullptr;
    slot = std::make_unique<QVPlugInLayer>(std::move(layer), m_colors);
  }
  return slot.get();
}

QVPlugInLayer* QVPlugInLayerList::FindLayer(const std::shared_ptr<QVLayerInterface>& layer) {
  if (!layer) return nullptr;
  for (int32_t index = 0; index < static_cast<int32_t>(m_layers.size()); ++index) {
    if (m_model->GetLayer(index) == layer) return GetLayer(index);
  }
  return nullptr;
}

std::shared_ptr<QVVOffscreen> QVPlugInLayerList::GetCompositeOffscreen() const {
  return m_model ? m_model->GetCompositeOffscreen() : nullptr;
}

}  // namespace Quivane
