#pragma once

#include <cstdint>
#include <vector>

#include "appcore/plugins/OrleskPlugInHost.h"
#include "appcore/plugins/PlugInReference.h"
#include "appcore/plugins/QVPlugInProperty.h"

namespace Quivane {

// What an import module says of itself while it initialises.
class SExtensionImportModuleImportInitializeHost : public _OrleskPlugInHost {
 public:
  using _OrleskPlugInHost::_OrleskPlugInHost;
  // Copies would release the held references twice.
  SExtensionImportModuleImportInitializeHost(const SExtensionImportModuleImportInitializeHost&) = delete;
  SExtensionImportModuleImportInitializeHost& operator=(const SExtensionImportModuleImportInitializeHost&) =
      delete;
  ~SExtensionImportModuleImportInitializeHost() override { SetProperty(nullptr); }

  void SetProperty(QVPlugInProperty* property) { ReplacePlugInReference(this->property, property); }

  QVString name;
  uint8_t nameFlag = 0;
  // Extensions separated by vertical bars.
  QVString extensions;
  std::vector<int32_t> types;
  QVPlugInProperty* property = nullptr;
  // Handed back to every run host of the module.
  uint64_t values[2] = {0, 0};
};

}  // namespace Quivane
