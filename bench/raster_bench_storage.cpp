// Saving an 8-bit RGBA layer of 1, 4, 16 and 64 megapixels into a document: its blocks
// compressed on worker threads, both blobs written into the document's "Offscreen" row and
// the transaction committed. The baseline does the same work with bare parts on the same
// number of threads: libdeflate level-1 compression of the same block bytes, then the
// stored blobs written into a row of a plain SQLite file through the C interface and
// committed. A second pair leaves the document out: the "BlockData" blob alone against
// the bare compression.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/QVDB.h"
#include "db/QVElement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenStorage.h"

namespace {

using namespace Quivane;
using Testing::DBTestFolder;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

class LayerElement : public QVElement {
 public:
  static std::shared_ptr<LayerElement> Create(const std::shared_ptr<QVElementScheme>& scheme) {
    std::shared_ptr<LayerElement> element(new LayerElement(scheme));
    element->m_self = element;
    return element;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

 private:
  explicit LayerElement(const std::shared_ptr<QVElementScheme>& scheme) : QVElement(scheme, nullptr, 1) {}
  std::weak_ptr<LayerElement> m_self;
};

int32_t Side(const benchmark::State& state) { return static_cast<int32_t>(1024 * std::sqrt(state.range(0))); }

// The worker count the save uses for this many blocks.
int32_t SaveWorkers(int32_t blocks) {
  const auto hardware = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(blocks / 4, 1, hardware);
}

// An RGBA layer of the benchmark's size with painting-like content: opaque alpha over most
// of the canvas, smooth gradients with a little noise in the colour channels, a transparent
// margin.
void SetUpPaintedLayer(QVVOffscreen& image, const benchmark::State& state) {
  image.SetupFourChannel(Side(state), Side(state), 1);
  const int32_t side = static_cast<int32_t>(image.GetWidth());
  uint32_t noise = 12345;
  for (int32_t i = 0; i < image.GetBlockCount(); ++i) {
    const SRect rect = image.GetBlockRect(i);
    uint8_t* bytes = image.LockBlock(i, true, nullptr);
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        const int32_t px = rect.left + x;
        const int32_t py = rect.top + y;
        noise = noise * 1664525u + 1013904223u;
        const bool painted =
            px > side / 32 && py > side / 32 && px < side - side / 32 && py < side - side / 32;
        bytes[y * 256 + x] = painted ? 255 : 0;
        uint8_t* pixel = bytes + 65536 + (y * 256 + x) * 4;
        pixel[0] = static_cast<uint8_t>(px * 250 / side + (noise >> 29));
        pixel[1] = static_cast<uint8_t>(py * 250 / side + (noise >> 30));
        pixel[2] = static_cast<uint8_t>((px + py) * 125 / side);
        pixel[3] = 0;
      }
    }
    image.UnlockBlock(i, true);
  }
}

struct SDocument {
  SDocument() {
    QVVOffscreenStorage::DefineSchemes(*schemes);
    layer = LayerElement::Create(schemes->FindOrCreate(QVString("Layer"), 0x4));
    image = QVVOffscreen::CreateShared(schemes->Find(QVString("Offscreen")), layer, 3);
  }
  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<LayerElement> layer;
  QVVOffscreen::Pointer image;
};

void SaveLayer(benchmark::State& state) {
  SwapMemory swap;
  SDocument document;
  SetUpPaintedLayer(*document.image, state);
  DBTestFolder folder;
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(folder.File("page.vqd")), false);
  for (auto _ : state) {
    QVVOffscreenStorage::SaveToDB(db, *document.image, false, true);
    db.EndTransaction();
    db.BeginTransaction();
  }
  db.Close();
  state.counters["threads"] = SaveWorkers(document.image->GetBlockCount());
}

void Check(int result, int expected) {
  if (result != expected) std::abort();
}

// The block bytes of an image, and libdeflate level-1 compression of them on as many
// threads as the save uses, each thread with its compressor and output buffer, taking the
// next block whenever it is free as the save's workers do.
class BareCompression {
 public:
  explicit BareCompression(QVVOffscreen& image) : m_workers(SaveWorkers(image.GetBlockCount())) {
    for (int32_t i = 0; i < image.GetBlockCount(); ++i) {
      const uint8_t* bytes = image.LockBlock(i, false, nullptr);
      m_blocks.emplace_back(bytes, bytes + image.GetBlock(i).GetBufferBytes());
      image.UnlockBlock(i, false);
    }
    for (int32_t w = 0; w < m_workers; ++w) {
      m_compressors.push_back(libdeflate_alloc_compressor(1));
      m_outputs.emplace_back(libdeflate_zlib_compress_bound(nullptr, m_blocks[0].size()));
    }
  }
  BareCompression(const BareCompression&) = delete;
  BareCompression& operator=(const BareCompression&) = delete;
  ~BareCompression() {
    for (libdeflate_compressor* compressor : m_compressors) libdeflate_free_compressor(compressor);
  }

  int32_t GetWorkers() const { return m_workers; }

  void Run() {
    m_next = 0;
    std::vector<std::jthread> threads;
    for (int32_t w = 1; w < m_workers; ++w) threads.emplace_back([this, w] { Compress(w); });
    Compress(0);
  }

 private:
  void Compress(int32_t w) {
    std::vector<uint8_t>& output = m_outputs[static_cast<size_t>(w)];
    for (size_t i = m_next++; i < m_blocks.size(); i = m_next++) {
      const std::vector<uint8_t>& block = m_blocks[i];
      benchmark::DoNotOptimize(libdeflate_zlib_compress(m_compressors[static_cast<size_t>(w)], block.data(),
                                                        block.size(), output.data(), output.size()));
    }
  }

  std::atomic<size_t> m_next{0};
  int32_t m_workers;
  std::vector<std::vector<uint8_t>> m_blocks;
  std::vector<libdeflate_compressor*> m_compressors;
  std::vector<std::vector<uint8_t>> m_outputs;
};

void CompressAndUpdateBaseline(benchmark::State& state) {
  SwapMemory swap;
  SDocument document;
  QVVOffscreen& image = *document.image;
  SetUpPaintedLayer(image, state);
  BareCompression compression(image);
  // The stored blobs of this very image, so that the same bytes are written.
  std::vector<int32_t> lengths;
  const std::shared_ptr<QVData> blockData = QVVOffscreenStorage::BuildBlockData(image, false, lengths);
  const std::shared_ptr<QVData> attribute =
      QVVOffscreenStorage::BuildAttribute(image, lengths, image.GetBlockData(), 0);

  DBTestFolder folder;
  sqlite3* connection = nullptr;
  Check(sqlite3_open(folder.File("plain.db").c_str(), &connection), SQLITE_OK);
  // The save rewrites the image's existing row; so does the baseline.
  const char* const setup =
      "CREATE TABLE Offscreen(MainId INTEGER PRIMARY KEY, Attribute BLOB, BlockData BLOB);"
      "INSERT INTO Offscreen VALUES(3, NULL, NULL);";
  Check(sqlite3_exec(connection, setup, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* update = nullptr;
  const char* const sql = "UPDATE Offscreen SET Attribute = ?, BlockData = ? WHERE MainId = 3;";
  Check(sqlite3_prepare_v2(connection, sql, -1, &update, nullptr), SQLITE_OK);
  for (auto _ : state) {
    compression.Run();
    Check(sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_bind_blob(update, 1, attribute->GetBuffer(), attribute->GetSize(), SQLITE_STATIC);
    sqlite3_bind_blob(update, 2, blockData->GetBuffer(), blockData->GetSize(), SQLITE_STATIC);
    Check(sqlite3_step(update), SQLITE_DONE);
    sqlite3_reset(update);
    Check(sqlite3_exec(connection, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_finalize(update);
  sqlite3_close(connection);
  state.counters["threads"] = compression.GetWorkers();
}

// The blob alone, without the document: what the save adds to bare compression.
void BuildBlockData(benchmark::State& state) {
  SwapMemory swap;
  auto image = QVVOffscreen::CreateShared();
  SetUpPaintedLayer(*image, state);
  for (auto _ : state) {
    std::vector<int32_t> lengths;
    benchmark::DoNotOptimize(QVVOffscreenStorage::BuildBlockData(*image, false, lengths));
  }
  state.counters["threads"] = SaveWorkers(image->GetBlockCount());
}

void CompressBaseline(benchmark::State& state) {
  SwapMemory swap;
  auto image = QVVOffscreen::CreateShared();
  SetUpPaintedLayer(*image, state);
  BareCompression compression(*image);
  for (auto _ : state) compression.Run();
  state.counters["threads"] = compression.GetWorkers();
}

// 1, 4, 16 and 64 megapixels, timed by the clock since the save works on several threads.
void LayerSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(SaveLayer)->Name("SaveLayer/QVVOffscreenStorage")->Apply(LayerSizes);
BENCHMARK(CompressAndUpdateBaseline)->Name("SaveLayer/Baseline")->Apply(LayerSizes);
BENCHMARK(BuildBlockData)->Name("BlockData/QVVOffscreenStorage")->Apply(LayerSizes);
BENCHMARK(CompressBaseline)->Name("BlockData/Baseline")->Apply(LayerSizes);
