#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVString.h"
#include "foundation/swap/QVSwapFile.h"

namespace Quivane {

// A private folder under /tmp, removed with everything in it at the end of the scope.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/qvswapfolderXXXXXX";
    m_path = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  QVSwapFolderList Folders() const {
    auto folders = std::make_shared<std::vector<std::shared_ptr<QVString>>>();
    folders->push_back(std::make_shared<QVString>(m_path.c_str()));
    return folders;
  }
  // Where the swap files of `name` go.
  std::string WorkFolder(const std::string& name) const {
    return m_path + "/2E709EF9-7475-45ee-8CCC-0C6212635299/" + name;
  }
  // The names of the files in the swap work folder of `name`.
  std::vector<std::string> SwapFiles(const std::string& name) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(name), error)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string m_path;
};

}  // namespace Quivane
