#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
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

// Code of the framework failure `action` raises, -1 when none; `isFileException` tells
// whether it was the file kind.
inline int FailureCode(const std::function<void()>& action, bool* isFileException = nullptr) {
  try {
    action();
  } catch (const Quivane::QVFileException& e) {
    if (isFileException) *isFileException = true;
    return e.GetCode();
  } catch (const Quivane::QVException& e) {
    if (isFileException) *isFileException = false;
    return e.GetCode();
  }
  return -1;
}

inline std::string Utf8(const Quivane::QVString& text) {
  std::string out;
  for (char16_t unit : text.View()) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace QuivaneFileTests
