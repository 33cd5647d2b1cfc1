#include "appcore/plugins/QVExtensionImportModuleManager.h"

#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVLayerInterface.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {
namespace {

QVExtensionImportModuleManager* g_manager = nullptr;

// The layer value the document model reads as "imported by a module of result kind 2".
constexpr int32_t kImportedLayerKey = 10;
constexpr int32_t kImportedLayerValue = 65;

}  // namespace

void QVExtensionImportModuleManager::GetFilterText(QVString& text) const {
  text.Empty();
  for (const auto& [id, module] : GetModules())
    AppendFilterEntry(text, module->GetName(), module->GetExtensions());
}

void QVExtensionImportModuleManager::GetAllPatterns(QVString& text) const {
  text.Empty();
  for (const auto& [id, module] : GetModules()) {
    QVString patterns = JoinExtensionPatterns(module->GetExtensions());
    if (patterns.GetLength() == 0) continue;
    if (text.GetLength() != 0) text.Append(QVString(";"));
    text.Append(patterns);
  }
}

int32_t QVExtensionImportModuleManager::ImportFile(SExtensionImportResult& result, const QVString& path,
                                                   int32_t firstArgument, int32_t secondArgument,
                                                   const SColorProfileSettings& colorSettings,
                                                   int32_t& resultKind) {
  QVString extension;
  GetFileExtension(extension, path);
  std::shared_ptr<QVExtensionImportModule> module = FindModuleByExtension(extension);
  if (!module) return -4;
  int32_t status = module->Import(result, path, firstArgument, secondArgument, colorSettings, resultKind);
  if (status != 0) {
    result.Empty();
    return status;
  }
  if (resultKind == 2 && result.document) {
    if (std::shared_ptr<QVLayerInterface> layer = result.document->GetCurrentLayer()) {
      layer->SetStoreValue(kImportedLayerKey, kImportedLayerValue);
    }
  }
  return status;
}

int32_t QVExtensionImportModuleManager::ImportFileAsImage(SExtensionImportResult& result,
                                                          const QVString& path, int32_t argument,
                                                          const SColorProfileSettings& colorSettings,
                                                          int32_t& resultKind) {
  int32_t status = ImportFile(result, path, argument, 1, colorSettings, resultKind);
  std::shared_ptr<QVCanvasInterface> document = result.document;
  if (status != 0 || !document) {
    result.Empty();
    return status;
  }
  std::shared_ptr<QVLayerInterface> layer = document->GetCurrentLayer();
  std::shared_ptr<QVVOffscreen> image = layer ? layer->GetRenderOffscreen() : nullptr;
  result.Empty();
  if (!image) return -1;
  result.image = std::move(image);
  return 0;
}

void CreateImportModuleManager(const char* owner) {
  delete g_manager;
  g_manager = new QVExtensionImportModuleManager(owner);
}

void DestroyImportModuleManager() {
  delete g_manager;
  g_manager = nullptr;
}

QVExtensionImportModuleManager& GetImportModuleManager() {
  if (g_manager == nullptr) ThrowQVException(1);
  return *g_manager;
}

void RegisterImportModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules) {
  GetImportModuleManager().RegisterModules(modules);
}

}  // namespace Quivane
