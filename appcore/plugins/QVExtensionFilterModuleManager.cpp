#include "appcore/plugins/QVExtensionFilterModuleManager.h"

#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVExtensionFilterModuleManager* g_manager = nullptr;

}  // namespace

void CreateFilterModuleManager(const char* owner) {
  delete g_manager;
  g_manager = new QVExtensionFilterModuleManager(owner);
}

void DestroyFilterModuleManager() {
  delete g_manager;
  g_manager = nullptr;
}

QVExtensionFilterModuleManager& GetFilterModuleManager() {
  if (g_manager == nullptr) ThrowQVException(1);
  return *g_manager;
}

void RegisterFilterModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules) {
  GetFilterModuleManager().RegisterModules(modules);
}

}  // namespace Quivane
