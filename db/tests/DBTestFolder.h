#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/QVString.h"

namespace Quivane::Testing {

// A fresh temporary folder per test, removed with everything in it afterwards.
class DBTestFolder {
 public:
  DBTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvdbtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~DBTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }

  std::string File(const std::string& name) const { return (m_path / name).string(); }
  static QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path m_path;
};

// Output of the sqlite3 command-line program run on `file` with one SQL text, so that
// tests read the files with a program that shares no code with the layer under test.
inline std::string RunSQLiteShell(const std::string& file, const std::string& sql) {
  const std::string command = "sqlite3 -batch '" + file + "' \"" + sql + "\" 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

}  // namespace Quivane::Testing
