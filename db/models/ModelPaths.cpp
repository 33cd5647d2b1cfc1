#include "db/models/ModelPaths.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

constexpr int16_t kMalformed = 1;
const QVString kRootComponent(u"RootFolder");

bool IsSafeComponent(std::u16string_view text) {
  if (text.empty() || text == u"." || text == u"..") return false;
  return text.find_first_of(std::u16string_view(u"/\0", 2)) == std::u16string_view::npos;
}

}  // namespace

std::vector<QVString> SplitModelPath(const QVString& path) {
  std::vector<QVString> components;
  QVString current = path;
  while (!IsRootPath(current)) {
    QVString name;
    GetFileNameFromPath(name, current);
    components.push_back(name);
    QVString folder;
    GetFolderPath(folder, current);
    current = folder;
  }
  std::reverse(components.begin(), components.end());
  return components;
}

void NormalizeModelPath(QVString& out, const QVString& path) {
  QVString normalized = kRootComponent;
  for (const QVString& component : SplitModelPath(path)) AppendPathComponent(normalized, component);
  out = normalized;
}

bool HasSafeComponents(const QVString& relativeName) {
  QVStringVector components;
  QVString::Split(components, relativeName, QVString(u"\\"));
  return std::all_of(components.begin(), components.end(), [](const std::shared_ptr<QVString>& component) {
    return IsSafeComponent(component->View());
  });
}

void RequireSafeModelName(const QVString& name) {
  const std::u16string_view text = name.View();
  const std::u16string_view root = u"RootFolder\\";
  if (text.substr(0, root.size()) != root || !HasSafeComponents(name)) ThrowQVException(kMalformed);
}

bool IsCatalogFile(const QVString& path) {
  return HasFileExtension(path, QVString(u"c2fr")) || HasFileExtension(path, QVString(u"zip"));
}

bool IsLightWaveScene(const QVString& path) { return HasFileExtension(path, QVString(u"lws")); }

}  // namespace Quivane
