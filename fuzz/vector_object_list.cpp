// "VectorData" values of "VectorObjectList" rows: the bytes are read as the objects of a list
// of each kind, with that kind's pool, as a layer's vector manager loads them; what was read
// is measured and written again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/QVVectorManager.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"

namespace {

using namespace Quivane;

// Every class of object lives in the scratch kind.
constexpr int32_t kAllClasses = 4;

void LoadInto(QVVectorManager& manager, QVVectorObjectList& list, const QVData& data) {
  try {
    QVVectorObject::LoadObjects(data, &manager, list.GetObjects());
  } catch (const QVException&) {
    // Bad values are refused; what was read before stays and is used below.
  }
  SRect changed;
  for (QVVectorObject* object = list.GetFirst(); object != nullptr; object = object->next) {
    object->UpdateBounds(changed);
    static_cast<void>(object->GetLength());
  }
  static_cast<void>(QVVectorObject::SerializeObjects(list.GetObjects()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > (1u << 20)) return 0;
  const QVData data(bytes, static_cast<int32_t>(size));
  QVVectorManager manager(std::weak_ptr<QVLayer>(), std::weak_ptr<QVBrushStyleManager>(), kAllClasses);
  manager.CreateStrokeList();
  manager.CreateFillList();
  manager.CreateBalloonList();
  manager.CreateRulerList();
  LoadInto(manager, *manager.GetStrokeList(), data);
  LoadInto(manager, *manager.GetFillList(), data);
  LoadInto(manager, *manager.GetBalloonList(), data);
  LoadInto(manager, *manager.GetRulerList(), data);
  return 0;
}
