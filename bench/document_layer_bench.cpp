// Re-saving 1,000 unchanged layers into their rows (only the always-written columns go out)
// beside the baseline of saving the same layers into a new document (every column of every
// row), each in the transaction the database runs while open. Layers without pixels, so that the rows alone
// are timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/layer/QVLayer.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace {

using namespace Quivane;

constexpr int kLayers = 1000;

class Canvas : public QVElement {
 public:
  using QVElement::QVElement;
  std::shared_ptr<QVElement> GetSharedThis() override { return nullptr; }
};

class Document {
 public:
  Document() {
    QVProjectParameterManager::Create();
    std::string pattern = (std::filesystem::temp_directory_path() / "qvlayerbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_folder = pattern;
    schemes->FindOrCreate(QVString("Project"), 0x1);
    const auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
    canvasScheme->SetOwnerFlags(0x1);
    QVVOffscreenStorage::DefineSchemes(*schemes);
    QVLayer::RegisterScheme(schemes);
    canvas = std::make_shared<Canvas>(canvasScheme, nullptr, 1);
    for (int i = 0; i < kLayers; ++i) {
      layers.push_back(QVLayer::Create(canvas));
      layers.back()->SetName(QVString(("Layer " + std::to_string(i)).c_str()));
    }
  }
  ~Document() {
    layers.clear();
    std::filesystem::remove_all(m_folder);
    QVProjectParameterManager::Destroy();
  }

  std::string File(const char* name) const { return (m_folder / name).string(); }

  void Save(const std::string& path) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
    QVDBTable table;
    table.Bind(db, QVString("Layer"));
    for (const QVLayer::Pointer& layer : layers) layer->Save(db, table, 0, 0, 0);
    db.Close();
  }

  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<Canvas> canvas;
  std::vector<QVLayer::Pointer> layers;

 private:
  std::filesystem::path m_folder;
};

void ResaveUnchanged(benchmark::State& state) {
  Document document;
  const std::string path = document.File("page.vqd");
  document.Save(path);
  for (auto _ : state) document.Save(path);
}

void SaveIntoNewDocument(benchmark::State& state) {
  Document document;
  const std::string path = document.File("page.vqd");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    document.Save(path);
  }
}

}  // namespace

BENCHMARK(ResaveUnchanged)->Name("LayerSave/Unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveIntoNewDocument)->Name("LayerSave/Baseline")->Unit(benchmark::kMillisecond);
