#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/FileCopy.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/ZipArchive.h"

using namespace Quivane;
namespace fs = std::filesystem;

namespace {

// A mixed tree of 64 MiB: 64 files of 1 MiB in 8 folders, each half random bytes and
// half repeated text, so deflate meets both kinds of data.
const std::string& SourceTree() {
  static const std::string root = [] {
    char pattern[] = "/tmp/qvbencharchXXXXXX";
    std::string folder = std::string(mkdtemp(pattern)) + "/tree";
    std::mt19937 random(1);
    std::string bytes(1048576, '\0');
    for (int f = 0; f < 8; ++f) {
      std::string sub = folder + "/f" + std::to_string(f);
      fs::create_directories(sub);
      for (int i = 0; i < 8; ++i) {
        for (size_t b = 0; b < bytes.size(); ++b)
          bytes[b] = (b % 4096 < 2048) ? static_cast<char>(random()) : "pixel row "[b % 10];
        std::ofstream(sub + "/d" + std::to_string(i) + ".bin", std::ios::binary) << bytes;
      }
    }
    QVIdentifierRegistry::Create();
    return folder;
  }();
  // Removes the tree and every output beside it when the program ends.
  static const struct Cleanup {
    ~Cleanup() { fs::remove_all(fs::path(root).parent_path()); }
  } cleanup;
  return root;
}

QVString P(const std::string& systemPath) {
  QVString out;
  FromSystemPath(out, systemPath);
  return out;
}

std::string Scratch() { return fs::path(SourceTree()).parent_path().string() + "/out"; }

void TreeCopyFramework(benchmark::State& state) {
  SourceTree();  // made before timing, not inside the first measured round
  for (auto _ : state) {
    fs::remove_all(Scratch());
    CopyFilePath(P(Scratch()), P(SourceTree()));
  }
  fs::remove_all(Scratch());
}

void TreeCopyBaseline(benchmark::State& state) {
  SourceTree();  // made before timing, not inside the first measured round
  for (auto _ : state) {
    fs::remove_all(Scratch());
    if (system(("cp -r " + SourceTree() + " " + Scratch()).c_str()) != 0) state.SkipWithError("cp failed");
  }
  fs::remove_all(Scratch());
}

void ZipFramework(benchmark::State& state) {
  SourceTree();  // made before timing, not inside the first measured round
  for (auto _ : state) {
    fs::remove(Scratch() + ".zip");
    ZipFilePath(P(Scratch() + ".zip"), P(SourceTree()));
  }
  fs::remove(Scratch() + ".zip");
}

void ZipBaseline(benchmark::State& state) {
  SourceTree();  // made before timing, not inside the first measured round
  std::string command =
      "cd " + fs::path(SourceTree()).parent_path().string() + " && zip -6 -q -r " + Scratch() + ".zip tree";
  for (auto _ : state) {
    fs::remove(Scratch() + ".zip");
    if (system(command.c_str()) != 0) state.SkipWithError("zip failed");
  }
  fs::remove(Scratch() + ".zip");
}

}  // namespace

BENCHMARK(TreeCopyFramework)->Name("TreeCopy/CopyFilePath")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TreeCopyBaseline)->Name("TreeCopy/Baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ZipFramework)->Name("Zip/ZipFilePath")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ZipBaseline)->Name("Zip/Baseline")->Unit(benchmark::kMillisecond)->Iterations(2);
