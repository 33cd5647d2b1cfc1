// qv-resource-writer <source> <output>...
// Makes a resource file from its text source and writes it to every output path. Each
// output is written beside its final name and renamed into place, so a failed run leaves
// no half-written file behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "buildtools/resource-writer/ResourceFileWriter.h"
#include "buildtools/resource-writer/ResourceSourceParser.h"

using namespace QuivaneResourceWriter;

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: qv-resource-writer <source> <output>...\n";
    return 2;
  }
  std::filesystem::path sourcePath = argv[1];
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << sourcePath.string() << ": cannot be read\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> bytes;
  try {
    bytes = ResourceFileWriter::Write(ResourceSourceParser::Parse(text, sourcePath.parent_path()));
  } catch (const std::exception& e) {
    std::cerr << sourcePath.string() << ": " << e.what() << "\n";
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    if (!WriteFile(argv[i], bytes)) {
      std::cerr << argv[i] << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
