#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

struct ModelDataEntry;

// Where the files of a stored model lie relative to each other: every name placed below a
// base folder and split into components, and the deepest folder that holds all of them (the
// common folder). Exports recreate the layout below the common folder, and a new copy of a
// model file is compared with a stored one by looking at the same relative places.
class ModelFileLayout {
 public:
  // File 0 is the main file, then the attachments in order. QVFileException 303 for a name
  // without a backslash.
  ModelFileLayout(const ModelDataEntry& entry, const QVString& baseFolder);

  size_t GetFileCount() const { return m_files.size(); }
  // The folders between the common folder and the file's name.
  std::vector<QVString> GetRelativeFolders(size_t index) const;
  const QVString& GetFileName(size_t index) const { return m_files[index].back(); }
  // How many folders the main file lies below the common folder.
  int32_t GetMainDepth() const;

 private:
  std::vector<std::vector<QVString>> m_files;
  // Index of the common folder's last component; -1 when the files share no component.
  int32_t m_commonDepth = -1;
};

}  // namespace Quivane
