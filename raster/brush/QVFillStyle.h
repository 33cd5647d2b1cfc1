#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace Quivane {

// A stored fill style of vector fills and balloons, known by its element id.
class QVFillStyle {
 public:
  virtual ~QVFillStyle() = default;

  int32_t GetElementId() const { return m_id; }
  void SetElementId(int32_t id) { m_id = id; }

  virtual std::shared_ptr<QVFillStyle> Clone() const { return std::make_shared<QVFillStyle>(*this); }
  // Whether the two styles fill alike: of one class (the id does not count).
  virtual bool IsEquivalent(const QVFillStyle& other) const { return typeid(*this) == typeid(other); }

 private:
  int32_t m_id = 0;
};

}  // namespace Quivane
