#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "foundation/QVString.h"

namespace Quivane {

class QVResource;

// Finds each module's resource file for the user's language and hands out one shared
// resource per module key. Keys are exact: keys differing only in case are two entries,
// even where the file system makes them one file. Not locked: GetResource calls must not
// run concurrently.
class QVResourceManager {
 public:
  using LanguageProbe = std::function<int32_t()>;

  // Files are looked for in `resourceFolder`, under the folder of the language `probe`
  // answers (numbered as GetUserLanguage numbers them) when a file is first asked for.
  QVResourceManager(const QVString& resourceFolder, LanguageProbe probe);
  virtual ~QVResourceManager();

  QVResourceManager(const QVResourceManager&) = delete;
  QVResourceManager& operator=(const QVResourceManager&) = delete;

  // The kept resource of the key, or a new one for the file "<folder>\<language>\<key>",
  // else "<folder>\other\<key>" (nothing is opened yet). QVException 301 when the resource
  // folder is missing or not a folder, 201 when neither file exists.
  std::shared_ptr<QVResource> GetResource(const QVString& key);

 private:
  bool FindFile(QVString& out, const QVString& languageFolder, const QVString& key) const;

  QVString m_folder;
  LanguageProbe m_probe;
  std::unordered_map<QVString, std::shared_ptr<QVResource>> m_resources;
};

// The process-wide manager over the "resource" folder beside the program file, for the
// user's language as GetUserLanguage reports it.
// CreateResourceManager makes it unless one exists; GetResourceManager raises QVException 1
// when none does; DestroyResourceManager drops it with every resource it keeps.
void CreateResourceManager();
QVResourceManager& GetResourceManager();
void DestroyResourceManager();
std::shared_ptr<QVResource> GetResource(const QVString& key);

// The module keys of the framework and of the application.
extern const char16_t kFrameworkResourceKey[];
extern const char16_t kApplicationResourceKey[];
std::shared_ptr<QVResource> GetFrameworkResources();
std::shared_ptr<QVResource> GetApplicationResources();

}  // namespace Quivane
