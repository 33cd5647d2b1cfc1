#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/plugins/OrleskPlugInHost.h"
#include "appcore/plugins/PlugInReference.h"
#include "appcore/plugins/QVPlugInImportStream.h"
#include "appcore/plugins/QVPlugInLayer.h"
#include "appcore/plugins/QVPlugInProperty.h"

namespace Quivane {

class QVColorManagement;
class QVLayerInterface;
class QVProgress;

// Everything an import module reads and reports during one run. The record holds a
// reference to its stream and property, released when the run ends.
class SExtensionImportModuleImportRunHost : public _OrleskPlugInHost {
 public:
  static constexpr int32_t kRunMode = 513;
  // Makes a layer of a kind in the document being imported; empty when it cannot.
  using LayerFactory = std::function<std::shared_ptr<QVLayerInterface>(int32_t kind)>;

  using _OrleskPlugInHost::_OrleskPlugInHost;
  // Copies would release the held references twice.
  SExtensionImportModuleImportRunHost(const SExtensionImportModuleImportRunHost&) = delete;
  SExtensionImportModuleImportRunHost& operator=(const SExtensionImportModuleImportRunHost&) = delete;
  ~SExtensionImportModuleImportRunHost() override {
    SetProperty(nullptr);
    SetImportStream(nullptr);
  }

  void SetProperty(QVPlugInProperty* property) { ReplacePlugInReference(this->property, property); }
  void SetImportStream(QVPlugInImportStream* stream) { ReplacePlugInReference(importStream, stream); }

  QVPlugInImportStream* importStream = nullptr;
  QVPlugInProperty* property = nullptr;
  uint64_t values[2] = {0, 0};
  // kRunMode, or the next mode when the run's flag is set.
  int32_t runMode = kRunMode;
  LayerFactory layerFactory;
  // The layers made for the module, kept until the run ends.
  std::vector<std::unique_ptr<QVPlugInLayer>> createdLayers;
  int32_t progressTotal = 0;
  int32_t progressDone = 0;
  std::shared_ptr<QVColorManagement> colors;
  std::shared_ptr<QVProgress> progress;
};

}  // namespace Quivane
