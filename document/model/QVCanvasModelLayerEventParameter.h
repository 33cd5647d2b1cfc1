#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVLayer;
class QVModel;

// The key under which a canvas-model layer event carries its record.
extern const QVNamedIdentifier CanvasModelLayerEventKey;

// What a canvas-model event about a layer carries: the sending model, a value, a detail set
// by a few senders, the layer and the canvas area concerned (the layer's render bounds when
// only a layer is given, none without a layer).
class QVCanvasModelLayerEventParameter {
 public:
  struct SRecord {
    std::shared_ptr<QVModel> model;
    uint32_t value = 0;
    int32_t detail = 0;
    std::shared_ptr<QVLayer> layer;
    SRect rect;
    SRect rect2;
  };

  // A record with the model and value; the kind is kept only when it is a canvas-model
  // event kind, else it becomes 0.
  QVCanvasModelLayerEventParameter(int32_t kind, std::shared_ptr<QVModel> model, uint32_t value);
  // Reads an event: kind 0 and an empty record unless the event's kind is a canvas-model
  // kind and it holds a record.
  explicit QVCanvasModelLayerEventParameter(const QVEvent& event);

  // An empty layer leaves the record as it is.
  void SetLayer(const std::shared_ptr<QVLayer>& layer);
  void SetLayerAndRect(const std::shared_ptr<QVLayer>& layer, const SRect& rect);
  void SetDetail(int32_t detail) { m_record.detail = detail; }

  int32_t GetKind() const { return m_kind; }
  const SRecord& GetRecord() const { return m_record; }
  const std::shared_ptr<QVLayer>& GetLayer() const { return m_record.layer; }
  // The area when a layer is set, else empty.
  SRect GetLayerRect() const { return m_record.layer ? m_record.rect : SRect{}; }

  // Sets the event's kind and stores the record under CanvasModelLayerEventKey.
  void WriteToEvent(QVEvent& event) const;

 private:
  int32_t m_kind = 0;
  SRecord m_record;
};

}  // namespace Quivane
