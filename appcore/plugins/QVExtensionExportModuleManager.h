#pragma once

#include "appcore/plugins/QVExtensionExportModule.h"
#include "appcore/plugins/QVExtensionModuleManagerT.h"

namespace Quivane {

class QVCanvasInterface;
class QVMenu;
struct SColorProfileSettings;

// The export modules as commands, their menu and dialog filter, and exports by extension.
class QVExtensionExportModuleManager
    : public QVExtensionModuleManagerT<QVExtensionExportModule, kExtensionModuleExport> {
 public:
  using QVExtensionModuleManagerT::QVExtensionModuleManagerT;

  std::shared_ptr<QVExtensionExportModule> FindModuleByExtension(const QVString& extension) const {
    return FindByExtension(extension);
  }
  // Every module when a document is given, nothing without one.
  void GetExportFilterText(QVString& text, const std::shared_ptr<QVCanvasInterface>& document) const;
  // One item per module with a first extension, its text the format given the module's
  // name and first extension; empty when no module qualifies.
  std::shared_ptr<QVMenu> BuildExportMenu(const QVString& itemFormat) const;
  // -3 when no module writes the path's extension; otherwise the module's export result.
  int32_t ExportFile(const std::shared_ptr<QVCanvasInterface>& document, const QVString& path,
                     int32_t exportType, const SColorProfileSettings& colorSettings,
                     int32_t offerProfiles) const;

 protected:
  std::shared_ptr<QVExtensionExportModule> Make(const std::shared_ptr<QVExtensionModule>& module) override {
    return std::make_shared<QVExtensionExportModule>(module);
  }
};

void CreateExportModuleManager(const char* owner);
void DestroyExportModuleManager();
// QVException 1 when there is none.
QVExtensionExportModuleManager& GetExportModuleManager();
void RegisterExportModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules);

}  // namespace Quivane
