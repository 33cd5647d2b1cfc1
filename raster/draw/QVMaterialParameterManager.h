#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/draw/QVMaterialParameterFactory.h"

namespace Quivane {

// The process-wide registry of the material kinds' parameter factories. Material items
// pass each read, write, unload and table set-up on to every factory in registration order;
// without the instance every broadcast does nothing. An exception from a factory ends the
// broadcast and reaches the caller.
class QVMaterialParameterManager {
 public:
  using FactoryPointer = std::shared_ptr<QVMaterialParameterFactory>;
  using MaterialPointer = QVMaterialParameterFactory::MaterialPointer;

  QVMaterialParameterManager(const QVMaterialParameterManager&) = delete;
  QVMaterialParameterManager& operator=(const QVMaterialParameterManager&) = delete;
  virtual ~QVMaterialParameterManager();

  // Makes the instance unless one exists.
  static void Create();
  // Deletes the instance and releases its factories; nothing without one.
  static void Destroy();
  // Appends the factory (a second registration makes it be called twice); QVException 1
  // without the instance.
  static void Register(const FactoryPointer& factory);

  // The row's queued requests are discarded before each factory reads or writes, so that
  // each starts from an empty batch.
  static void BroadcastRead(const MaterialPointer& material, QVDB& db, QVDBTableRow* row, int32_t flag);
  static void BroadcastWrite(const MaterialPointer& material, QVDB& db, QVDBTableRow* row, int32_t flag);
  static void BroadcastUnload(const MaterialPointer& material);
  static void BroadcastPrepare(const std::shared_ptr<QVDBTable>& table);

 private:
  QVMaterialParameterManager() = default;

  // Calls `call` on each factory registered when the broadcast starts, holding a
  // reference to it meanwhile.
  template <class Call>
  static void ForEachFactory(Call call);

  std::vector<FactoryPointer> m_factories;
};

}  // namespace Quivane
