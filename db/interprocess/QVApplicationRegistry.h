#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/QVString.h"

namespace Quivane {

// The installed programs of the suite, as announced by their registration files in a
// registry folder below the data folder shared by all users, and the suite's common data
// folder named by the file titled "common". The folder is read once per process, on the
// first query; a missing folder or unusable file simply leaves those programs unknown.
class QVApplicationRegistry {
 public:
  // `relativeFolder` is in colon form and starts with "." or "..", e.g. ".:Suite:Registry".
  // A second call while the registry exists keeps the first one.
  static void CreateApplicationRegistry(const QVString& relativeFolder);
  static void DestroyApplicationRegistry();

  // These throw QVException 1 when the registry does not exist. The query that reads the
  // folder throws QVFileException 2 when the relative folder does not start with "." or
  // ".."; the registry then stays empty.
  //
  // True, with the installation path in `out`, for a program registered under exactly
  // this title (case-sensitive); `out` is unchanged otherwise.
  static bool FindApplicationPath(QVString& out, const QVString& title);
  // The "Material" folder inside the common data folder; false, with `out` emptied, when
  // there is no common folder or no such folder inside it.
  static bool GetCommonMaterialFolder(QVString& out);

  QVApplicationRegistry(const QVApplicationRegistry&) = delete;
  QVApplicationRegistry& operator=(const QVApplicationRegistry&) = delete;

 private:
  struct SRecord {
    QVString appPath;
    QVString appName;
    int32_t sort;
  };

  explicit QVApplicationRegistry(const QVString& relativeFolder) : m_relativeFolder(relativeFolder) {}

  void ScanOnce();
  void AddRegistration(const QVString& path, const QVString& name);

  QVString m_relativeFolder;
  QVString m_commonPath;
  std::unordered_map<QVString, SRecord> m_records;
  bool m_scanned = false;
};

}  // namespace Quivane
