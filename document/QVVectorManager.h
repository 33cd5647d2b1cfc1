#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVBrushStyleManager;
class QVLayer;

// Holder of the vector objects of a layer (or of no layer), bound to the brush style
// manager of their styles.
class QVVectorManager {
 public:
  QVVectorManager(std::weak_ptr<QVLayer> layer, std::weak_ptr<QVBrushStyleManager> styles, int32_t kind)
      : m_layer(std::move(layer)), m_styles(std::move(styles)), m_kind(kind) {}
  virtual ~QVVectorManager() = default;

  std::shared_ptr<QVLayer> GetLayer() const { return m_layer.lock(); }
  std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const { return m_styles.lock(); }
  int32_t GetKind() const { return m_kind; }
  // Copies the source's objects; this holder keeps none yet, so there is nothing to take.
  void CopyFrom(const QVVectorManager& /*source*/, bool /*clearFirst*/) {}

 private:
  std::weak_ptr<QVLayer> m_layer;
  std::weak_ptr<QVBrushStyleManager> m_styles;
  int32_t m_kind;
};

}  // namespace Quivane
