#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/layerparams/QVProjectParameterFactory.h"

namespace Quivane {

class QVProjectParameter;

// The registry of the layer kinds' parameter factories. Each broadcast passes its request
// to every factory in registration order; an exception from a factory ends it and
// reaches the caller. Broadcasts need the instance (QVException 1 without it) except the
// two column definitions, which do nothing then.
class QVProjectParameterManager {
 public:
  using CreationCallback = void (*)(std::shared_ptr<QVProjectParameter>& out);
  using FactoryPointer = std::shared_ptr<QVProjectParameterFactory>;
  using LayerPointer = QVProjectParameterFactory::LayerPointer;
  using CanvasPointer = QVProjectParameterFactory::CanvasPointer;
  using ProjectPointer = QVProjectParameterFactory::ProjectPointer;

  QVProjectParameterManager(const QVProjectParameterManager&) = delete;
  QVProjectParameterManager& operator=(const QVProjectParameterManager&) = delete;
  virtual ~QVProjectParameterManager();

  static void Create();
  static void Destroy();
  static void Register(const FactoryPointer& factory);
  static void SetCreationCallback(CreationCallback callback);
  // Empty without a callback.
  static std::shared_ptr<QVProjectParameter> CreateProjectParameters();

  static void ExtendServiceTableA(SLayerServiceTable& table);
  static void CopyLayerParameters(const LayerPointer& destination, const LayerPointer& source, uint32_t flag);
  static void WriteLayerParameters(const LayerPointer& layer, QVDB& db, QVDBTableRow* row, int32_t extra);
  static void ReadLayerParameters(const LayerPointer& layer, QVDB& db, QVDBTableRow* row);
  static int32_t SumLayerValues(const LayerPointer& layer);
  static void WriteLayerData(const LayerPointer& layer, void* writer,
                             const std::shared_ptr<QVProgress>& progress);
  static void ReadLayerData(const LayerPointer& layer, void* reader,
                            const std::shared_ptr<QVProgress>& progress);
  static void DefineLayerColumns(const std::shared_ptr<QVElementScheme>& scheme);
  // 1 when every factory accepts; the first refusal ends the asking.
  static int32_t AllFactoriesAccept(const LayerPointer& layer);
  static void ExtendServiceTableB(SCanvasServiceTable& table);
  static void CopyCanvasParameters(const CanvasPointer& destination, const CanvasPointer& source,
                                   uint32_t flag);
  static void WriteCanvasParameters(const CanvasPointer& canvas, QVDB& db, QVDBTableRow* row, int32_t extra);
  static void ReadCanvasParameters(const CanvasPointer& canvas, QVDB& db, QVDBTableRow* row, int32_t extra);
  static void CanvasLoaded(const CanvasPointer& canvas);
  static void RegisterCanvasBlocks(const CanvasPointer& canvas);
  static void CanvasClearing(const CanvasPointer& canvas);
  static void DefineCanvasColumns(const std::shared_ptr<QVElementScheme>& scheme);
  static void ExtendServiceTableC(SProjectServiceTable& table);
  static void CopyProjectParameters(const ProjectPointer& destination, const ProjectPointer& source);
  static void WriteProjectParameters(const ProjectPointer& project, QVDB& db, QVDBTableRow* row,
                                     int32_t extra);
  static void ReadProjectParameters(const ProjectPointer& project, QVDB& db, QVDBTableRow* row);
  static void ProjectLoaded(const ProjectPointer& project);

 private:
  QVProjectParameterManager() = default;

  // Calls `call` on every factory in order. The count is read once and the list again
  // through the instance at each step, so the instance must not be replaced meanwhile.
  template <class Call>
  static void ForEachFactory(Call call);

  std::vector<FactoryPointer> m_factories;
  CreationCallback m_creationCallback = nullptr;
};

}  // namespace Quivane
