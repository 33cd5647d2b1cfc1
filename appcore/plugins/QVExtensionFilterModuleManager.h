#pragma once

#include "appcore/plugins/QVExtensionFilterModule.h"
#include "appcore/plugins/QVExtensionModuleManagerT.h"

namespace Quivane {

// The filter modules as commands.
class QVExtensionFilterModuleManager
    : public QVExtensionModuleManagerT<QVExtensionFilterModule, kExtensionModuleFilter> {
 public:
  using QVExtensionModuleManagerT::QVExtensionModuleManagerT;

 protected:
  std::shared_ptr<QVExtensionFilterModule> Make(const std::shared_ptr<QVExtensionModule>& module) override {
    return QVExtensionFilterModule::Create(module);
  }
};

void CreateFilterModuleManager(const char* owner);
void DestroyFilterModuleManager();
// QVException 1 when there is none.
QVExtensionFilterModuleManager& GetFilterModuleManager();
void RegisterFilterModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules);

}  // namespace Quivane
