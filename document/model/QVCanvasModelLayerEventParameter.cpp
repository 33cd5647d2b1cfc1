#include "document/model/QVCanvasModelLayerEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/QVModel.h"
#include "document/layer/QVLayer.h"
#include "document/model/QVCanvasModelEvents.h"

namespace Quivane {

const QVNamedIdentifier CanvasModelLayerEventKey(nullptr, nullptr, 0);

QVCanvasModelLayerEventParameter::QVCanvasModelLayerEventParameter(int32_t kind,
                                                                   std::shared_ptr<QVModel> model,
                                                                   uint32_t value)
    : m_kind(IsCanvasModelEvent(kind) ? kind : 0) {
  m_record.model = std::move(model);
  m_record.value = value;
}

QVCanvasModelLayerEventParameter::QVCanvasModelLayerEventParameter(const QVEvent& event) {
  if (!IsCanvasModelEvent(event.GetEventID())) return;
  m_kind = event.GetEventID();
  event.GetValue(static_cast<uint32_t>(CanvasModelLayerEventKey.GetID()), m_record);
}

void QVCanvasModelLayerEventParameter::SetLayer(const std::shared_ptr<QVLayer>& layer) {
  if (layer) SetLayerAndRect(layer, layer->GetRenderBounds());
}

void QVCanvasModelLayerEventParameter::SetLayerAndRect(const std::shared_ptr<QVLayer>& layer,
                                                       const SRect& rect) {
  if (!layer) return;
  m_record.layer = layer;
  m_record.rect = rect;
  m_record.rect2 = rect;
}

void QVCanvasModelLayerEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_kind);
  event.SetValue(static_cast<uint32_t>(CanvasModelLayerEventKey.GetID()), m_record);
}

}  // namespace Quivane
