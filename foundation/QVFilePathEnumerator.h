#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// Lists the entries of one folder once, hidden ones included, never "." or "..", in the
// order the system returns them. Entries whose names are not UTF-8 cannot be named by a
// program path and are passed over.
class QVFilePathEnumerator {
 public:
  // QVFileException 301 when nothing exists at the path, 303 when it is not a folder.
  explicit QVFilePathEnumerator(const QVString& folderPath);
  virtual ~QVFilePathEnumerator();

  QVFilePathEnumerator(const QVFilePathEnumerator&) = delete;
  QVFilePathEnumerator& operator=(const QVFilePathEnumerator&) = delete;

  bool GetNextName(QVString& name);
  bool GetNextPath(QVString& path);
  // Empties the list, then gives every name of the folder, those already stepped over too.
  void GetAllNames(QVStringVector& names);
  // Appends the full path of every entry after what the list already holds.
  void GetAllPaths(QVStringVector& paths);

 private:
  void RunToEnd();

  struct NativeSearch;
  std::unique_ptr<NativeSearch> m_search;
  QVString m_folderPath;
  QVStringVector m_names;
  bool m_done = false;
};

}  // namespace Quivane
