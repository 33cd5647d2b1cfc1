#include "appcore/plugins/QVExtensionExportModuleManager.h"

#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

QVExtensionExportModuleManager* g_manager = nullptr;

// Every export menu item can be chosen.
constexpr int32_t kExportItemEnabled = 1;

}  // namespace

void QVExtensionExportModuleManager::GetExportFilterText(
    QVString& text, const std::shared_ptr<QVCanvasInterface>& document) const {
  text.Empty();
  if (!document) return;
  for (const auto& [id, module] : GetModules())
    AppendFilterEntry(text, module->GetName(), module->GetExtensions());
}

std::shared_ptr<QVMenu> QVExtensionExportModuleManager::BuildExportMenu(const QVString& itemFormat) const {
  auto menu = std::make_shared<QVMenu>();
  for (const auto& [id, module] : GetModules()) {
    const QVStringVector& extensions = module->GetExtensions();
    if (extensions.empty() || !extensions.front()) continue;
    QVString text;
    QVString::Format(text, itemFormat, module->GetName(), *extensions.front());
    auto item = QVMenuItem::CreateItem(0, text, static_cast<uint32_t>(id));
    item->SetEnabled(kExportItemEnabled);
    menu->AppendItem(item);
  }
  return menu->GetItemCount() == 0 ? nullptr : menu;
}

int32_t QVExtensionExportModuleManager::ExportFile(const std::shared_ptr<QVCanvasInterface>& document,
                                                   const QVString& path, int32_t exportType,
                                                   const SColorProfileSettings& colorSettings,
                                                   int32_t offerProfiles) const {
  QVString extension;
  GetFileExtension(extension, path);
  std::shared_ptr<QVExtensionExportModule> module = FindModuleByExtension(extension);
  if (!module) return -3;
  return module->Export(document, path, exportType, colorSettings, offerProfiles);
}

void CreateExportModuleManager(const char* owner) {
  delete g_manager;
  g_manager = new QVExtensionExportModuleManager(owner);
}

void DestroyExportModuleManager() {
  delete g_manager;
  g_manager = nullptr;
}

QVExtensionExportModuleManager& GetExportModuleManager() {
  if (g_manager == nullptr) ThrowQVException(1);
  return *g_manager;
}

void RegisterExportModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules) {
  GetExportModuleManager().RegisterModules(modules);
}

}  // namespace Quivane
