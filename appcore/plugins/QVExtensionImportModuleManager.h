#pragma once

#include "appcore/plugins/QVExtensionImportModule.h"
#include "appcore/plugins/QVExtensionModuleManagerT.h"
#include "appcore/plugins/SExtensionImportResult.h"

namespace Quivane {

struct SColorProfileSettings;

// The import modules as commands, and imports by file extension.
class QVExtensionImportModuleManager
    : public QVExtensionModuleManagerT<QVExtensionImportModule, kExtensionModuleImport> {
 public:
  using QVExtensionModuleManagerT::QVExtensionModuleManagerT;

  std::shared_ptr<QVExtensionImportModule> FindModuleByExtension(const QVString& extension) const {
    return FindByExtension(extension);
  }
  void GetFilterText(QVString& text) const;
  void GetAllPatterns(QVString& text) const;
  // -4 when no module reads the path's extension; otherwise the module's result. A failed
  // import empties the result.
  int32_t ImportFile(SExtensionImportResult& result, const QVString& path, int32_t firstArgument,
                     int32_t secondArgument, const SColorProfileSettings& colorSettings, int32_t& resultKind);
  // Imports, then keeps only the pixel image of the document's current layer; -1 when the
  // document has no such image.
  int32_t ImportFileAsImage(SExtensionImportResult& result, const QVString& path, int32_t argument,
                            const SColorProfileSettings& colorSettings, int32_t& resultKind);

 protected:
  std::shared_ptr<QVExtensionImportModule> Make(const std::shared_ptr<QVExtensionModule>& module) override {
    return QVExtensionImportModule::Create(module);
  }
};

void CreateImportModuleManager(const char* owner);
void DestroyImportModuleManager();
// QVException 1 when there is none.
QVExtensionImportModuleManager& GetImportModuleManager();
void RegisterImportModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules);

}  // namespace Quivane
