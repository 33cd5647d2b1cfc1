#pragma once

#include <memory>
#include <unordered_map>

#include "foundation/QVString.h"

namespace Quivane {

// The folder the user last used for each kind of file work ("ImportImage", "PageExport",
// ...), so that file dialogs open there again. One instance per process; the application
// registers the kinds with defaults, loads the remembered folders at start-up and saves them
// at exit. Kinds compare exactly.
class QVWorkFolderRegistry {
 public:
  QVWorkFolderRegistry() = default;
  virtual ~QVWorkFolderRegistry() = default;

  void Register(const QVString& kind, const QVString& path);
  // QVException 2 for a kind never registered.
  void Get(const QVString& kind, QVString& path) const;
  // Remembers the file and registers each of its folders that still exists; database
  // failures are swallowed, keeping what was registered so far.
  void Load(const QVString& databasePath);
  // QVException 3 before any Load; database failures are swallowed.
  void Save() const;

 private:
  void ReadRows(const QVString& databasePath);
  void WriteRows() const;

  std::unordered_map<QVString, std::shared_ptr<QVString>> m_folders;
  QVString m_databasePath;
};

// The process-wide registry; every function but the creator throws QVException 1 when it
// does not exist.
void CreateWorkFolderRegistry();
void DestroyWorkFolderRegistry();
void RegisterWorkFolder(const QVString& kind, const QVString& path);
void GetWorkFolder(const QVString& kind, QVString& path);
void LoadWorkFolders(const QVString& databasePath);
void SaveWorkFolders();

}  // namespace Quivane
