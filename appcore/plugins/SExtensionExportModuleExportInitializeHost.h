#pragma once

#include <cstdint>
#include <vector>

#include "appcore/plugins/OrleskPlugInHost.h"
#include "appcore/plugins/PlugInReference.h"
#include "appcore/plugins/QVPlugInProperty.h"

namespace Quivane {

// What an export module says of itself while it initialises.
class SExtensionExportModuleExportInitializeHost : public _OrleskPlugInHost {
 public:
  using _OrleskPlugInHost::_OrleskPlugInHost;
  ~SExtensionExportModuleExportInitializeHost() override { SetProperty(nullptr); }

  // Takes a reference to the new property and drops the one to the old.
  void SetProperty(QVPlugInProperty* property) { ReplacePlugInReference(this->property, property); }

  QVString name;
  QVString extensions;
  uint8_t optionFlag = 0;
  std::vector<int32_t> types;
  QVPlugInProperty* property = nullptr;
  uint64_t callbacks[2] = {0, 0};
};

}  // namespace Quivane
