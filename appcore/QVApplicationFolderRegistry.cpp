#include "appcore/QVApplicationFolderRegistry.h"

#include <map>
#include <memory>
#include <mutex>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

struct FolderRegistry {
  std::map<uint32_t, std::shared_ptr<QVString>> folders;
};

// Start-up fills the registry on the user-interface thread, but palettes and jobs read it
// from any thread, so the pointer and the map are guarded together.
std::mutex g_lock;
std::unique_ptr<FolderRegistry> g_registry;

FolderRegistry& ExistingRegistry() {
  if (!g_registry) ThrowQVException(1);
  return *g_registry;
}

}  // namespace

void CreateApplicationFolderRegistry() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_registry) g_registry = std::make_unique<FolderRegistry>();
}

void DestroyApplicationFolderRegistry() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_registry) g_registry->folders.clear();
  g_registry.reset();
}

void RegisterApplicationFolder(uint32_t folderId, const QVString& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  ExistingRegistry().folders[folderId] = std::make_shared<QVString>(path);
}

void GetApplicationFolderPath(uint32_t folderId, QVString& out) {
  std::lock_guard<std::mutex> guard(g_lock);
  const auto& folders = ExistingRegistry().folders;
  auto found = folders.find(folderId);
  if (found == folders.end()) ThrowQVException(2);
  out = *found->second;
}

}  // namespace Quivane
