#pragma once

// Doubles for the vector object tests: an owner of lists with its own pools and style
// manager, and a plotter that records every dab.
#include <memory>
#include <vector>

#include "raster/brush/QVBrushPlot.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "raster/brush/QVVectorDraw.h"
#include "vector/QVVectorBalloon.h"
#include "vector/QVVectorFill.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorOwner.h"
#include "vector/QVVectorRuler.h"
#include "vector/QVVectorStroke.h"

namespace Quivane {

// Holds one object list per class, as a layer's vector manager does, without its kind rules.
class TestVectorOwner : public QVVectorOwner {
 public:
  explicit TestVectorOwner(int32_t kind = 4)
      : m_styles(std::make_shared<QVBrushStyleManager>()),
        m_kind(kind),
        m_strokes(m_pools.GetStrokePool()),
        m_fills(m_pools.GetFillPool()),
        m_balloons(m_pools.GetBalloonPool()),
        m_rulers(m_pools.GetRulerPool()) {}

  QVVectorMemoryManager& GetMemoryManager() override { return m_pools; }
  std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const override { return m_styles; }
  int32_t GetKind() const override { return m_kind; }
  QVVectorObject* InsertObject(uint32_t flags, QVVectorObject* before) override {
    QVVectorList<QVVectorObject>& list = ListFor(flags);
    QVVectorObject* object = list.Insert(before);
    object->Initialize(this, flags | KindBits(flags));
    return object;
  }
  void RemoveObject(QVVectorObject* object) override { ListFor(object->flags).Remove(object); }

  QVVectorList<QVVectorObject>& ListFor(uint32_t flags) {
    if (flags & QVVectorObject::kStroke) return m_strokes;
    if (flags & QVVectorObject::kFill) return m_fills;
    if (flags & QVVectorObject::kBalloon) return m_balloons;
    return m_rulers;
  }
  static uint32_t KindBits(uint32_t flags) {
    if (flags & QVVectorObject::kStroke) return 0x1;
    if (flags & QVVectorObject::kFill) return 0x102;
    if (flags & QVVectorObject::kBalloon) return 0x108;
    return 0x4;
  }

  QVVectorStroke* NewStroke(uint32_t flags = 0) {
    return static_cast<QVVectorStroke*>(InsertObject(flags | QVVectorObject::kStroke, nullptr));
  }
  QVVectorFill* NewFill(uint32_t flags = 0) {
    return static_cast<QVVectorFill*>(InsertObject(flags | QVVectorObject::kFill, nullptr));
  }
  QVVectorBalloon* NewBalloon(uint32_t flags = 0) {
    return static_cast<QVVectorBalloon*>(InsertObject(flags | QVVectorObject::kBalloon, nullptr));
  }
  QVVectorRuler* NewRuler(uint32_t flags = 0) {
    return static_cast<QVVectorRuler*>(InsertObject(flags | QVVectorObject::kRuler, nullptr));
  }

  std::shared_ptr<QVBrushStyleManager> m_styles;

 private:
  int32_t m_kind;
  QVVectorMemoryManager m_pools;
  QVVectorList<QVVectorObject> m_strokes;
  QVVectorList<QVVectorObject> m_fills;
  QVVectorList<QVVectorObject> m_balloons;
  QVVectorList<QVVectorObject> m_rulers;
};

// Appends nodes at the given points.
inline void AddPoints(QVVectorObject& object, std::initializer_list<SPointD> points) {
  for (const SPointD& p : points) {
    QVVectorCurve* node = object.AppendCurve();
    node->x = p.x;
    node->y = p.y;
  }
}

struct SRecordedDab {
  SVectorPointData record;
  bool visible;
  int32_t seed;
  int32_t count;

  bool operator==(const SRecordedDab& other) const {
    return record.x == other.record.x && record.y == other.record.y && record.size == other.record.size &&
           record.density == other.record.density && record.direction == other.record.direction &&
           visible == other.visible && seed == other.seed && count == other.count;
  }
};

// Records every dab (visible or not) with the state it was plotted in.
class RecordingPlot : public QVBrushPlot {
 public:
  void PlotDab(const SVectorPointData& record, bool visible, SPlotState& state) override {
    dabs.push_back(SRecordedDab{record, visible, state.seed, state.count});
    QVBrushPlot::PlotDab(record, visible, state);
  }
  void AdjustPointData(SVectorPointData& record) override {
    ++adjusted;
    record.size *= adjustFactor;
    record.density *= adjustFactor;
  }

  std::vector<SRecordedDab> dabs;
  int adjusted = 0;
  double adjustFactor = 1;
};

}  // namespace Quivane
