#include "appcore/resources/QVResourceManager.h"

#include <utility>

#include "appcore/display/SystemInformation.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

std::unique_ptr<QVResourceManager>& Instance() {
  static std::unique_ptr<QVResourceManager> instance;
  return instance;
}

void AppendComponent(QVString& path, const QVString& component) {
  if (path.GetLength() == 0 || path.At(path.GetLength() - 1) != u'\\') path.Append(u"\\", 1);
  path.Append(component);
}

}  // namespace

const char16_t kFrameworkResourceKey[] = u"E79C2AC5-BC3F-4838-9E87-F49B629F84B5";
const char16_t kApplicationResourceKey[] = u"742DEA58-ED6B-4402-BC11-20DFC6D08040";

QVResourceManager::QVResourceManager(const QVString& resourceFolder, LanguageProbe probe)
    : m_folder(resourceFolder), m_probe(std::move(probe)) {}

QVResourceManager::~QVResourceManager() = default;

// A folder that carries the key's name is not the file: the search goes on past it.
bool QVResourceManager::FindFile(QVString& out, const QVString& languageFolder, const QVString& key) const {
  QVString candidate = m_folder;
  AppendComponent(candidate, languageFolder);
  AppendComponent(candidate, key);
  if (!FilePathExists(candidate) || IsFolderPath(candidate)) return false;
  out = candidate;
  return true;
}

std::shared_ptr<QVResource> QVResourceManager::GetResource(const QVString& key) {
  if (auto found = m_resources.find(key); found != m_resources.end()) return found->second;
  if (!FilePathExists(m_folder) || !IsFolderPath(m_folder)) ThrowQVException(301);
  QVString path;
  if (!FindFile(path, GetLanguageFolderName(m_probe()), key) &&
      !FindFile(path, GetLanguageFolderName(kUserLanguageOther), key)) {
    ThrowQVException(201);
  }
  auto resource = std::make_shared<QVResource>(path);
  m_resources.emplace(key, resource);
  return resource;
}

void CreateResourceManager() {
  if (Instance()) return;
  QVString folder;
  GetSystemFolderPath(folder, kSystemFolderResource);
  Instance() = std::make_unique<QVResourceManager>(folder, GetUserLanguage);
}

QVResourceManager& GetResourceManager() {
  if (!Instance()) ThrowQVException(1);
  return *Instance();
}

void DestroyResourceManager() { Instance().reset(); }

std::shared_ptr<QVResource> GetResource(const QVString& key) { return GetResourceManager().GetResource(key); }

std::shared_ptr<QVResource> GetFrameworkResources() { return GetResource(QVString(kFrameworkResourceKey)); }

std::shared_ptr<QVResource> GetApplicationResources() {
  return GetResource(QVString(kApplicationResourceKey));
}

}  // namespace Quivane
