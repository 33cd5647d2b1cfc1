#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVResource;

// A command named either by its number or by a reference into a resource's command table.
// A reference is resolved the first time the number is needed; the key then keeps only the
// number and lets the resource go.
class QVResourceKey {
 public:
  QVResourceKey();
  virtual ~QVResourceKey();
  QVResourceKey(const QVResourceKey& other);
  QVResourceKey& operator=(const QVResourceKey& other);

  void SetID(uint32_t id);
  void SetReference(uint32_t reference, const std::shared_ptr<QVResource>& resource);
  uint32_t GetID();

 private:
  std::shared_ptr<QVResource> m_resource;
  uint32_t m_reference;
  uint32_t m_id;
};

}  // namespace Quivane
