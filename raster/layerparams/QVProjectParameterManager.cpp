#include "raster/layerparams/QVProjectParameterManager.h"

#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVProjectParameterManager* g_instance = nullptr;

}  // namespace

QVProjectParameterManager::~QVProjectParameterManager() = default;

void QVProjectParameterManager::Create() {
  if (g_instance == nullptr) g_instance = new QVProjectParameterManager();
}

void QVProjectParameterManager::Destroy() {
  delete g_instance;
  g_instance = nullptr;
}

void QVProjectParameterManager::Register(const FactoryPointer& factory) {
  if (g_instance == nullptr) ThrowQVException(1);
  g_instance->m_factories.push_back(factory);
}

void QVProjectParameterManager::SetCreationCallback(CreationCallback callback) {
  if (g_instance == nullptr) ThrowQVException(1);
  g_instance->m_creationCallback = callback;
}

std::shared_ptr<QVProjectParameter> QVProjectParameterManager::CreateProjectParameters() {
  if (g_instance == nullptr) ThrowQVException(1);
  std::shared_ptr<QVProjectParameter> parameters;
  if (g_instance->m_creationCallback != nullptr) g_instance->m_creationCallback(parameters);
  return parameters;
}

template <class Call>
void QVProjectParameterManager::ForEachFactory(Call call) {
  if (g_instance == nullptr) ThrowQVException(1);
  const size_t count = g_instance->m_factories.size();
  for (size_t i = 0; i < count; ++i) {
    FactoryPointer factory = g_instance->m_factories.at(i);
    call(*factory);
  }
}

void QVProjectParameterManager::ExtendServiceTableA(SLayerServiceTable& table) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ExtendLayerServices(table); });
}

void QVProjectParameterManager::CopyLayerParameters(const LayerPointer& destination,
                                                    const LayerPointer& source, uint32_t flag) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.CopyLayerParameters(destination, source, flag); });
}

void QVProjectParameterManager::WriteLayerParameters(const LayerPointer& layer, QVDB& db, QVDBTableRow* row,
                                                     int32_t extra) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.WriteLayerParameters(layer, db, row, extra); });
}

void QVProjectParameterManager::ReadLayerParameters(const LayerPointer& layer, QVDB& db, QVDBTableRow* row) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ReadLayerParameters(layer, db, row); });
}

int32_t QVProjectParameterManager::SumLayerValues(const LayerPointer& layer) {
  int32_t sum = 0;
  ForEachFactory([&](QVProjectParameterFactory& f) { sum += f.GetLayerValue(layer); });
  return sum;
}

void QVProjectParameterManager::WriteLayerData(const LayerPointer& layer, void* writer,
                                               const std::shared_ptr<QVProgress>& progress) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.WriteLayerData(layer, writer, progress); });
}

void QVProjectParameterManager::ReadLayerData(const LayerPointer& layer, void* reader,
                                              const std::shared_ptr<QVProgress>& progress) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ReadLayerData(layer, reader, progress); });
}

void QVProjectParameterManager::DefineLayerColumns(const std::shared_ptr<QVElementScheme>& scheme) {
  if (g_instance == nullptr) return;
  ForEachFactory([&](QVProjectParameterFactory& f) { f.DefineLayerColumns(scheme); });
}

int32_t QVProjectParameterManager::AllFactoriesAccept(const LayerPointer& layer) {
  if (g_instance == nullptr) ThrowQVException(1);
  const size_t count = g_instance->m_factories.size();
  for (size_t i = 0; i < count; ++i) {
    FactoryPointer factory = g_instance->m_factories.at(i);
    if (factory->AcceptsLayer(layer) == 0) return 0;
  }
  return 1;
}

void QVProjectParameterManager::ExtendServiceTableB(SCanvasServiceTable& table) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ExtendCanvasServices(table); });
}

void QVProjectParameterManager::CopyCanvasParameters(const CanvasPointer& destination,
                                                     const CanvasPointer& source, uint32_t flag) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.CopyCanvasParameters(destination, source, flag); });
}

void QVProjectParameterManager::WriteCanvasParameters(const CanvasPointer& canvas, QVDB& db,
                                                      QVDBTableRow* row, int32_t extra) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.WriteCanvasParameters(canvas, db, row, extra); });
}

void QVProjectParameterManager::ReadCanvasParameters(const CanvasPointer& canvas, QVDB& db, QVDBTableRow* row,
                                                     int32_t extra) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ReadCanvasParameters(canvas, db, row, extra); });
}

void QVProjectParameterManager::CanvasLoaded(const CanvasPointer& canvas) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.CanvasLoaded(canvas); });
}

void QVProjectParameterManager::RegisterCanvasBlocks(const CanvasPointer& canvas) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.RegisterCanvasBlocks(canvas); });
}

void QVProjectParameterManager::CanvasClearing(const CanvasPointer& canvas) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.CanvasClearing(canvas); });
}

void QVProjectParameterManager::DefineCanvasColumns(const std::shared_ptr<QVElementScheme>& scheme) {
  if (g_instance == nullptr) return;
  ForEachFactory([&](QVProjectParameterFactory& f) { f.DefineCanvasColumns(scheme); });
}

void QVProjectParameterManager::ExtendServiceTableC(SProjectServiceTable& table) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ExtendProjectServices(table); });
}

void QVProjectParameterManager::CopyProjectParameters(const ProjectPointer& destination,
                                                      const ProjectPointer& source) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.CopyProjectParameters(destination, source); });
}

void QVProjectParameterManager::WriteProjectParameters(const ProjectPointer& project, QVDB& db,
                                                       QVDBTableRow* row, int32_t extra) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.WriteProjectParameters(project, db, row, extra); });
}

void QVProjectParameterManager::ReadProjectParameters(const ProjectPointer& project, QVDB& db,
                                                      QVDBTableRow* row) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ReadProjectParameters(project, db, row); });
}

void QVProjectParameterManager::ProjectLoaded(const ProjectPointer& project) {
  ForEachFactory([&](QVProjectParameterFactory& f) { f.ProjectLoaded(project); });
}

}  // namespace Quivane
