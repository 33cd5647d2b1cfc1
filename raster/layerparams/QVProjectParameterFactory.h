#pragma once

#include <cstdint>
#include <memory>

#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {

class QVCanvas;
class QVDB;
class QVDBTableRow;
class QVElementScheme;
class QVLayer;
class QVProgress;
class QVProject;

// What one layer kind keeps in layers, canvases and projects, reached through the
// parameter manager's broadcasts. Every operation does nothing unless said otherwise; each
// layer kind overrides what its blocks need.
class QVProjectParameterFactory {
 public:
  using LayerPointer = std::shared_ptr<QVLayer>;
  using CanvasPointer = std::shared_ptr<QVCanvas>;
  using ProjectPointer = std::shared_ptr<QVProject>;

  virtual ~QVProjectParameterFactory() = default;

  virtual void ExtendLayerServices(SLayerServiceTable& /*table*/) {}
  virtual void CopyLayerParameters(LayerPointer /*destination*/, LayerPointer /*source*/, uint32_t /*flag*/) {
  }
  virtual void WriteLayerParameters(LayerPointer /*layer*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                                    int32_t /*extra*/) {}
  virtual void ReadLayerParameters(LayerPointer /*layer*/, QVDB& /*db*/, QVDBTableRow* /*row*/) {}
  // 0 by default.
  virtual int32_t GetLayerValue(LayerPointer /*layer*/) { return 0; }
  virtual void WriteLayerData(LayerPointer /*layer*/, void* /*writer*/,
                              std::shared_ptr<QVProgress> /*progress*/) {}
  virtual void ReadLayerData(LayerPointer /*layer*/, void* /*reader*/,
                             std::shared_ptr<QVProgress> /*progress*/) {}
  virtual void DefineLayerColumns(std::shared_ptr<QVElementScheme> /*scheme*/) {}
  // 1 by default.
  virtual int32_t AcceptsLayer(LayerPointer /*layer*/) { return 1; }
  virtual void ExtendCanvasServices(SCanvasServiceTable& /*table*/) {}
  virtual void CopyCanvasParameters(CanvasPointer /*destination*/, CanvasPointer /*source*/,
                                    uint32_t /*flag*/) {}
  virtual void WriteCanvasParameters(CanvasPointer /*canvas*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                                     int32_t /*extra*/) {}
  virtual void ReadCanvasParameters(CanvasPointer /*canvas*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                                    int32_t /*extra*/) {}
  virtual void CanvasLoaded(CanvasPointer /*canvas*/) {}
  virtual void RegisterCanvasBlocks(CanvasPointer /*canvas*/) {}
  virtual void CanvasClearing(CanvasPointer /*canvas*/) {}
  virtual void DefineCanvasColumns(std::shared_ptr<QVElementScheme> /*scheme*/) {}
  virtual void ExtendProjectServices(SProjectServiceTable& /*table*/) {}
  virtual void CopyProjectParameters(ProjectPointer /*destination*/, ProjectPointer /*source*/) {}
  virtual void WriteProjectParameters(ProjectPointer /*project*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                                      int32_t /*extra*/) {}
  virtual void ReadProjectParameters(ProjectPointer /*project*/, QVDB& /*db*/, QVDBTableRow* /*row*/) {}
  virtual void ProjectLoaded(ProjectPointer /*project*/) {}
};

}  // namespace Quivane
