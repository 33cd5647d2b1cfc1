#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVBrushStyleManager;
class QVVectorMemoryManager;
class QVVectorObject;

// What vector objects ask of the holder of their lists (a layer's vector manager): the pools,
// the document's style manager, the holder's kind, and siblings created next to them.
class QVVectorOwner {
 public:
  virtual ~QVVectorOwner() = default;

  virtual QVVectorMemoryManager& GetMemoryManager() = 0;
  // Empty when the document's style manager is gone.
  virtual std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const = 0;
  virtual int32_t GetKind() const = 0;
  // A new object of the class the flags name, before `before` (appended for null); null when
  // the holder's kind has no list of that class.
  virtual QVVectorObject* InsertObject(uint32_t flags, QVVectorObject* before) = 0;
  // Unlinks the object from its list and destroys it.
  virtual void RemoveObject(QVVectorObject* object) = 0;
};

}  // namespace Quivane
