// "VectorData" values of "VectorObjectList" rows: the bytes are read as the objects of a list
// of each kind, with that kind's pool, as a layer's vector manager loads them; what was read
// is measured and written again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorObject.h"
#include "vector/QVVectorOwner.h"

namespace {

using namespace Quivane;

// The holder of the lists, with pools of its own and no styles.
class FuzzOwner : public QVVectorOwner {
 public:
  QVVectorMemoryManager& GetMemoryManager() override { return m_pools; }
  std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const override { return nullptr; }
  int32_t GetKind() const override { return 4; }
  QVVectorObject* InsertObject(uint32_t flags, QVVectorObject* before) override {
    static_cast<void>(flags);
    static_cast<void>(before);
    return nullptr;
  }
  void RemoveObject(QVVectorObject* object) override { static_cast<void>(object); }

 private:
  QVVectorMemoryManager m_pools;
};

void LoadInto(FuzzOwner& owner, QVVectorPoolBase<QVVectorObject>* pool, const QVData& data) {
  QVVectorList<QVVectorObject> list(pool);
  try {
    QVVectorObject::LoadObjects(data, &owner, list);
  } catch (const QVException&) {
    // Bad values are refused; what was read before stays and is used below.
  }
  SRect changed;
  for (QVVectorObject* object = list.GetFirst(); object != nullptr; object = object->next) {
    object->UpdateBounds(changed);
    static_cast<void>(object->GetLength());
  }
  static_cast<void>(QVVectorObject::SerializeObjects(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  const QVData data(bytes, static_cast<int32_t>(size));
  FuzzOwner owner;
  QVVectorMemoryManager& pools = owner.GetMemoryManager();
  LoadInto(owner, pools.GetStrokePool(), data);
  LoadInto(owner, pools.GetFillPool(), data);
  LoadInto(owner, pools.GetBalloonPool(), data);
  LoadInto(owner, pools.GetRulerPool(), data);
  return 0;
}
