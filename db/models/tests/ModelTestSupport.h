#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVString.h"

namespace Quivane::Testing {

// Points the system temporary folder ($TMPDIR) at a fresh folder for the life of the
// object, so that exports and reserved folders of one test are seen only by it.
class ScopedTemporaryFolder {
 public:
  ScopedTemporaryFolder() {
    const char* previous = std::getenv("TMPDIR");
    m_hadPrevious = previous != nullptr;
    if (m_hadPrevious) m_previous = previous;
    setenv("TMPDIR", m_folder.File("").c_str(), 1);
  }
  ~ScopedTemporaryFolder() {
    if (m_hadPrevious) {
      setenv("TMPDIR", m_previous.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  std::string Path() const { return std::filesystem::path(m_folder.File("")).parent_path().string(); }

 private:
  DBTestFolder m_folder;
  std::string m_previous;
  bool m_hadPrevious = false;
};

// The program's form of a system path ("/a/b" is "\a\b").
inline QVString ProgramPath(const std::string& systemPath) {
  QVString out;
  FromSystemPath(out, systemPath);
  return out;
}

inline std::string SystemPath(const QVString& path) {
  std::string out;
  ToSystemPath(out, path);
  return out;
}

inline QVData Bytes(const std::string& text) {
  return QVData(text.data(), static_cast<int32_t>(text.size()));
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  DBTestFolder::WriteBytes(path, bytes);
}

// Output of one of the Python scripts kept beside the tests.
inline std::string RunScript(const std::string& script, const std::string& argument) {
  const auto path = std::filesystem::path(QV_TEST_SOURCE_DIR) / script;
  const std::string command = "python3 '" + path.string() + "' '" + argument + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

}  // namespace Quivane::Testing
