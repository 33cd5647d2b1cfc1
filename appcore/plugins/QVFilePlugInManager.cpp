#include "appcore/plugins/QVFilePlugInManager.h"

#include <sys/stat.h>

#include <cassert>
#include <string>

#include "appcore/plugins/QVFilePlugInModule.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {
namespace {

QVFilePlugInManager* g_manager = nullptr;

// A real folder, not a link to one: following links could scan in a cycle for ever.
bool IsRealFolder(const QVString& path) {
  std::string systemPath;
  struct stat status {};
  return ToSystemPath(systemPath, path) && lstat(systemPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsPlugInFile(const QVString& path) {
  QVString extension;
  GetFileExtension(extension, path);
  return QVString::IsEqual(extension, QVString("zfpi"), QVString::kIgnoreCase);
}

void AppendJoined(QVString& text, const QVString& piece, const char* separator) {
  if (piece.GetLength() == 0) return;
  if (text.GetLength() != 0) text.Append(QVString(separator));
  text.Append(piece);
}

}  // namespace

QVFilePlugInManager::QVFilePlugInManager(const QVString& folder) : m_folder(folder) {}

QVFilePlugInManager::~QVFilePlugInManager() = default;

void QVFilePlugInManager::Scan(const QVString& folder) {
  if (!IsRealFolder(folder)) return;
  try {
    QVFilePathEnumerator entries(folder);
    QVString path;
    while (entries.GetNextPath(path)) {
      if (IsRealFolder(path)) {
        Scan(path);
      } else if (IsPlugInFile(path)) {
        auto module = std::make_shared<QVFilePlugInModule>();
        if (module->Load(path) == 0) m_modules.push_back(module);
      }
    }
  } catch (const QVException&) {
    // This folder ends here; what was loaded stays and other folders go on.
  }
}

void CreateFilePlugInManager(const QVString& folder) {
  if (g_manager != nullptr) return;
  g_manager = new QVFilePlugInManager(folder);
  if (FilePathExists(folder)) g_manager->Scan(folder);
}

void DestroyFilePlugInManager() {
  if (g_manager == nullptr) return;
  for (const auto& module : g_manager->GetModules()) module->Terminate();
  delete g_manager;
  g_manager = nullptr;
}

std::shared_ptr<QVFilePlugInModule> GetFilePlugInModule(int32_t index) {
  assert(g_manager != nullptr && index >= 0 && index < GetFilePlugInModuleCount());
  return g_manager->GetModules().at(static_cast<size_t>(index));
}

int32_t GetFilePlugInModuleCount() {
  return g_manager != nullptr ? static_cast<int32_t>(g_manager->GetModules().size()) : 0;
}

std::shared_ptr<QVFilePlugInModule> FindFilePlugIn(const QVString& extension, int32_t& formatIndex) {
  if (g_manager == nullptr) return nullptr;
  for (const auto& module : g_manager->GetModules()) {
    if (module->FindFormat(extension, formatIndex)) return module;
  }
  return nullptr;
}

void BuildFilePlugInFilter(uint32_t kindMask, int32_t exportFlag, QVString& text) {
  if (g_manager == nullptr) return;
  int32_t includeProjects = (kindMask & 0x4) != 0 ? 1 : 0;
  for (const auto& module : g_manager->GetModules()) {
    bool serves = exportFlag != 0 ? module->CanExport() != 0 : module->CanImport() != 0;
    if (module->IsKind(kindMask) == 0 || !serves) continue;
    QVString own;
    module->AppendFilter(0, includeProjects, own);
    AppendJoined(text, own, "|");
  }
}

void BuildFilePlugInExtensionList(uint32_t kindMask, QVString& text) {
  if (g_manager == nullptr) return;
  int32_t includeProjects = (kindMask & 0x4) != 0 ? 1 : 0;
  for (const auto& module : g_manager->GetModules()) {
    if (module->IsKind(kindMask) == 0 || module->CanImport() == 0) continue;
    QVString own;
    module->AppendFilter(1, includeProjects, own);
    AppendJoined(text, own, ";");
  }
}

QVCriticalSection* GetFilePlugInLock() { return g_manager != nullptr ? &g_manager->GetLock() : nullptr; }

}  // namespace Quivane
