#include "raster/draw/QVMaterialParameterManager.h"

#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVMaterialParameterManager* g_instance = nullptr;

}  // namespace

QVMaterialParameterManager::~QVMaterialParameterManager() = default;

void QVMaterialParameterManager::Create() {
  if (g_instance == nullptr) g_instance = new QVMaterialParameterManager();
}

void QVMaterialParameterManager::Destroy() {
  delete g_instance;
  g_instance = nullptr;
}

void QVMaterialParameterManager::Register(const FactoryPointer& factory) {
  if (g_instance == nullptr) ThrowQVException(1);
  g_instance->m_factories.push_back(factory);
}

template <class Call>
void QVMaterialParameterManager::ForEachFactory(Call call) {
  if (g_instance == nullptr) return;
  // A copy of the list: the factories registered when the broadcast starts are called,
  // each kept alive through its call.
  const std::vector<FactoryPointer> factories = g_instance->m_factories;
  for (const FactoryPointer& factory : factories) call(*factory);
}

void QVMaterialParameterManager::BroadcastRead(const MaterialPointer& material, QVDB& db, QVDBTableRow* row,
                                               int32_t flag) {
  ForEachFactory([&](QVMaterialParameterFactory& f) {
    if (row != nullptr && row->IsValid()) row->ClearRequests();
    f.ReadParameters(material, db, row, flag);
  });
}

void QVMaterialParameterManager::BroadcastWrite(const MaterialPointer& material, QVDB& db, QVDBTableRow* row,
                                                int32_t flag) {
  ForEachFactory([&](QVMaterialParameterFactory& f) {
    if (row != nullptr && row->IsValid()) row->ClearRequests();
    f.WriteParameters(material, db, row, flag);
  });
}

void QVMaterialParameterManager::BroadcastUnload(const MaterialPointer& material) {
  ForEachFactory([&](QVMaterialParameterFactory& f) { f.Unload(material); });
}

void QVMaterialParameterManager::BroadcastPrepare(const std::shared_ptr<QVDBTable>& table) {
  ForEachFactory([&](QVMaterialParameterFactory& f) { f.PrepareTable(table); });
}

}  // namespace Quivane
