#include "db/interprocess/QVApplicationRegistry.h"

#include <memory>
#include <mutex>

#include "db/interprocess/QVApplicationRegistration.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

// Held for the whole of every call, so a query never meets a registry being destroyed.
std::mutex g_registryMutex;
std::unique_ptr<QVApplicationRegistry> g_registry;

// A path that vanishes between the two checks counts as missing.
bool IsExistingFolder(const QVString& path) {
  try {
    return FilePathExists(path) && IsFolderPath(path);
  } catch (const QVException&) {
    return false;
  }
}

}  // namespace

void QVApplicationRegistry::CreateApplicationRegistry(const QVString& relativeFolder) {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) g_registry.reset(new QVApplicationRegistry(relativeFolder));
}

void QVApplicationRegistry::DestroyApplicationRegistry() {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  g_registry.reset();
}

bool QVApplicationRegistry::FindApplicationPath(QVString& out, const QVString& title) {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) ThrowQVException(1);
  g_registry->ScanOnce();
  auto found = g_registry->m_records.find(title);
  if (found == g_registry->m_records.end()) return false;
  out = found->second.appPath;
  return true;
}

bool QVApplicationRegistry::GetCommonMaterialFolder(QVString& out) {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) ThrowQVException(1);
  g_registry->ScanOnce();
  if (g_registry->m_commonPath.GetLength() > 0) {
    out = g_registry->m_commonPath;
    AppendPathComponent(out, QVString("Material"));
    if (IsExistingFolder(out)) return true;
  }
  out.Empty();
  return false;
}

void QVApplicationRegistry::ScanOnce() {
  if (m_scanned) return;
  // Marked first: a folder path that cannot be built fails this query only, and every
  // later one answers from the empty registry.
  m_scanned = true;
  m_commonPath.Empty();
  m_records.clear();

  QVString relative;
  ColonPathToNativePath(relative, m_relativeFolder);
  QVString commonData;
  GetSystemFolderPath(commonData, kSystemFolderCommonData);
  QVString folder;
  MakeAbsolutePath(folder, relative, commonData);
  if (!IsExistingFolder(folder)) return;

  std::unique_ptr<QVFilePathEnumerator> entries;
  try {
    entries = std::make_unique<QVFilePathEnumerator>(folder);
  } catch (const QVException&) {
    return;  // removed since the check above
  }
  QVString name;
  while (entries->GetNextName(name)) {
    QVString path = folder;
    AppendPathComponent(path, name);
    AddRegistration(path, name);
  }
}

void QVApplicationRegistry::AddRegistration(const QVString& path, const QVString& name) {
  QVApplicationRegistration registration;
  try {
    registration.ReadFile(path);
  } catch (const QVException&) {
    return;  // unreadable or malformed files are passed over
  }
  QVString title;
  GetFileTitle(title, name);
  QVString value;
  if (QVString::IsEqual(title, QVString("common"), QVString::kIgnoreCase)) {
    if (registration.GetValue(value, QVString("CommonPath")) && IsExistingFolder(value)) m_commonPath = value;
    return;
  }
  if (!registration.GetValue(value, QVString("AppPath")) || !FilePathExists(value)) return;
  if (m_records.contains(title)) return;  // the first file with a title wins
  SRecord record{value, QVString(), registration.GetSortPosition()};
  registration.GetValue(record.appName, QVString("AppName"));
  m_records.emplace(title, std::move(record));
}

}  // namespace Quivane
