#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/QVFilePath.h"
#include "foundation/QVString.h"

namespace QuivaneFileTests {

// A fresh folder below the system's temporary folder, removed with everything in it.
class FileTestFolder {
 public:
  FileTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvfiles-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_system = pattern;
  }
  ~FileTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_system, ignored);
  }
  FileTestFolder(const FileTestFolder&) = delete;
  FileTestFolder& operator=(const FileTestFolder&) = delete;

  std::filesystem::path System(const std::string& name = "") const {
    return name.empty() ? m_system : m_system / name;
  }
  // The program's backslash form of a path below the folder.
  Quivane::QVString Path(const std::string& name = "") const {
    Quivane::QVString path;
    Quivane::FromSystemPath(path, System(name).string());
    return path;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(System(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(System(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_system;
};

inline std::string Utf8(const Quivane::QVString& text) {
  std::string out;
  for (char16_t unit : text.View()) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace QuivaneFileTests
