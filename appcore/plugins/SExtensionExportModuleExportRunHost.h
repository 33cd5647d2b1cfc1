#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/plugins/OrleskPlugInHost.h"
#include "appcore/plugins/QVPlugInLayerList.h"
#include "appcore/plugins/QVPlugInOffscreen.h"

namespace Quivane {

class QVCanvasInterface;
class QVColorManagement;
class QVPlugInExportStream;
class QVPlugInLayer;
class QVPlugInProperty;
class QVProgress;

// Everything an export module reads and reports during one run.
class SExtensionExportModuleExportRunHost : public _OrleskPlugInHost {
 public:
  using _OrleskPlugInHost::_OrleskPlugInHost;

  QVPlugInExportStream* exportStream = nullptr;
  // Held by the module object, which outlives the run.
  QVPlugInProperty* property = nullptr;
  uint64_t callbacks[2] = {0, 0};
  int32_t exportKind = 769;
  std::shared_ptr<QVCanvasInterface> document;
  std::unique_ptr<QVPlugInLayerList> layerList;
  QVPlugInLayer* currentLayer = nullptr;
  std::shared_ptr<QVColorManagement> colors;
  int32_t offerProfiles = 0;
  QVString caption;
  std::shared_ptr<QVProgress> progress;
  int32_t cancelled = 0;
  int32_t finished = 0;
  int32_t progressLimit = 0;
  int32_t progressPosition = 0;
  // Images handed to the module, kept until the run ends.
  std::vector<std::unique_ptr<QVPlugInOffscreen>> images;
};

}  // namespace Quivane
