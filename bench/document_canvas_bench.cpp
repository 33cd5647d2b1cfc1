// Writing and reading a canvas's tree of 1,000 small layers (no pixels) through the layer
// manager, beside plain prepared SQLite statements doing the same rows: INSERTs of the same
// columns into a new file, and SELECTs by index following the same chain, each in one
// transaction as the database layer runs while a file is open. Both reads use the file the
// manager wrote, with the index on "MainId" the element store keeps in the tables it writes;
// the plain INSERTs keep no index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "appcore/QVApplicationFolderRegistry.h"
#include "db/QVDB.h"
#include "db/QVElement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace {

using namespace Quivane;

constexpr int kLayers = 1000;
constexpr int kPerFolder = 10;

// The columns the layer manager writes for a layer without pixels, in that order.
const char* const kColumns[] = {"MainId",
                                "CanvasId",
                                "LayerName",
                                "LayerType",
                                "LayerLock",
                                "LayerClip",
                                "LayerMasking",
                                "LayerOffsetX",
                                "LayerOffsetY",
                                "LayerRenderOffscrOffsetX",
                                "LayerRenderOffscrOffsetY",
                                "LayerMaskOffsetX",
                                "LayerMaskOffsetY",
                                "LayerMaskOffscrOffsetX",
                                "LayerMaskOffscrOffsetY",
                                "LayerOpacity",
                                "LayerComposite",
                                "LayerUsePaletteColor",
                                "LayerPaletteRed",
                                "LayerPaletteGreen",
                                "LayerPaletteBlue",
                                "LayerFolder",
                                "LayerVisibility",
                                "LayerSelect",
                                "LayerNextIndex",
                                "LayerFirstChildIndex",
                                "LayerRenderMipmap",
                                "LayerLayerMaskMipmap",
                                "LayerRenderThumbnail",
                                "LayerLayerMaskThumbnail"};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];
constexpr int kNextColumn = 24;

class Project : public QVElement {
 public:
  using QVElement::QVElement;
  std::shared_ptr<QVElement> GetSharedThis() override { return nullptr; }
};

// A canvas whose root holds 100 folders of 10 layers each (1,000 layers and folders with the
// root), the shape a page's tree has.
class Document {
 public:
  Document() {
    if (InitializeSwapMemory() != 1) std::abort();
    QVProjectParameterManager::Create();
    std::string pattern = (std::filesystem::temp_directory_path() / "qvcanvasbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_folder = pattern;
    const auto projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
    QVVOffscreenStorage::DefineSchemes(*schemes);
    QVCanvas::RegisterScheme(schemes);
    project = std::make_shared<Project>(projectScheme, nullptr, 1);
    canvas = QVCanvas::Create(project, nullptr);
    canvas->CreateNew({0, 0}, {0, 0}, 72.0, 1);
    const QVLayer::Pointer root = canvas->GetLayerManager()->GetRootFolder();
    for (int f = 0; f < kLayers / kPerFolder; ++f) {
      QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
      root->AppendChild(folder);
      for (int i = 0; i + 1 < kPerFolder; ++i) {
        QVLayer::Pointer layer = QVLayer::Create(canvas);
        layer->SetName(QVString(("Layer " + std::to_string(f * kPerFolder + i)).c_str()));
        folder->AppendChild(layer);
      }
    }
  }
  ~Document() {
    canvas.reset();
    std::filesystem::remove_all(m_folder);
    QVProjectParameterManager::Destroy();
    TerminateSwapMemory();
  }

  std::string File(const char* name) const { return (m_folder / name).string(); }

  void WriteTree(const std::string& path) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
    canvas->GetLayerManager()->WriteTree(db, 1, nullptr);
    db.Close();
  }
  int32_t ReadTree(const std::string& path) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
    QVLayerManager manager(canvas);
    const auto& root = canvas->GetLayerManager()->GetRootFolder();
    const int32_t read = manager.LoadTree(db, static_cast<uint32_t>(root->GetIndex()), 0, 0, 0, nullptr);
    db.Close();
    return read;
  }

  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<Project> project;
  QVCanvas::Pointer canvas;

 private:
  std::filesystem::path m_folder;
};

void Exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

std::string ColumnList() {
  std::string list;
  for (const char* column : kColumns) list += std::string(list.empty() ? "" : ", ") + column;
  return list;
}

// The same rows as the tree's, in the same pre-order, with the same chain indexes.
void PlainInserts(const std::string& path, const QVLayer::Pointer& root) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  Exec(db, "BEGIN; CREATE TABLE Layer(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, " + ColumnList() + ");");
  std::string marks;
  for (int i = 0; i < kColumnCount; ++i) marks += i == 0 ? "?" : ", ?";
  sqlite3_stmt* insert = nullptr;
  const std::string sql = "INSERT INTO Layer(" + ColumnList() + ") VALUES(" + marks + ");";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) std::abort();
  std::vector<std::pair<QVLayer::Pointer, int>> stack{{root, 0}};
  while (!stack.empty()) {
    const auto [layer, next] = stack.back();
    stack.pop_back();
    const int children = layer->GetChildCount();
    sqlite3_bind_int(insert, 1, layer->GetIndex());
    sqlite3_bind_int(insert, 2, 1);
    const std::u16string name(layer->GetName().GetBuffer(),
                              static_cast<size_t>(layer->GetName().GetLength()));
    sqlite3_bind_text16(insert, 3, name.data(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
    for (int c = 4; c <= kColumnCount; ++c) sqlite3_bind_int(insert, c, 0);
    sqlite3_bind_int(insert, kNextColumn + 1, next);
    sqlite3_bind_int(insert, kNextColumn + 2, children > 0 ? layer->GetChild(0)->GetIndex() : 0);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
    for (int i = children - 1; i >= 0; --i)
      stack.push_back({layer->GetChild(i), i + 1 < children ? layer->GetChild(i + 1)->GetIndex() : 0});
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

// Follows the chain from the root as the manager does, one prepared SELECT per row.
int PlainSelects(const std::string& path, int rootIndex) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  Exec(db, "BEGIN;");
  sqlite3_stmt* select = nullptr;
  const std::string sql = "SELECT " + ColumnList() + " FROM Layer WHERE MainId = ? AND CanvasId = 1;";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) std::abort();
  int rows = 0;
  std::vector<int> pending{rootIndex};
  while (!pending.empty()) {
    int index = pending.back();
    pending.pop_back();
    for (; index != 0; ++rows) {
      sqlite3_bind_int(select, 1, index);
      if (sqlite3_step(select) != SQLITE_ROW) std::abort();
      std::u16string name(static_cast<const char16_t*>(sqlite3_column_text16(select, 2)),
                          static_cast<size_t>(sqlite3_column_bytes16(select, 2)) / 2);
      int values = 0;
      for (int c = 3; c < kColumnCount; ++c) values += sqlite3_column_int(select, c);
      benchmark::DoNotOptimize(values);
      const int first = sqlite3_column_int(select, kNextColumn + 1);
      index = sqlite3_column_int(select, kNextColumn);
      sqlite3_reset(select);
      if (first != 0) pending.push_back(first);
    }
  }
  sqlite3_finalize(select);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
  return rows;
}

void WriteTree(benchmark::State& state) {
  Document document;
  const std::string path = document.File("page.vqd");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    document.WriteTree(path);
  }
}

void WriteBaseline(benchmark::State& state) {
  Document document;
  const std::string path = document.File("plain.sqlite");
  const QVLayer::Pointer root = document.canvas->GetLayerManager()->GetRootFolder();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    PlainInserts(path, root);
  }
}

void ReadTree(benchmark::State& state) {
  Document document;
  const std::string path = document.File("page.vqd");
  document.WriteTree(path);
  for (auto _ : state)
    if (document.ReadTree(path) != 1) state.SkipWithError("the tree was not read");
}

void ReadBaseline(benchmark::State& state) {
  Document document;
  const std::string path = document.File("page.vqd");
  document.WriteTree(path);
  const int root = document.canvas->GetLayerManager()->GetRootFolder()->GetIndex();
  for (auto _ : state)
    if (PlainSelects(path, root) != kLayers + 1) state.SkipWithError("the chain was not read");
}

}  // namespace

BENCHMARK(WriteTree)->Name("CanvasTreeWrite/Manager")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBaseline)->Name("CanvasTreeWrite/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTree)->Name("CanvasTreeRead/Manager")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBaseline)->Name("CanvasTreeRead/Baseline")->Unit(benchmark::kMillisecond);
