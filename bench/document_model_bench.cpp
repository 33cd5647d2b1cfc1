// The canvas model's two hot paths, each beside a baseline doing the same work by hand:
// - the layer snapshot of a 4096 x 4096 four-channel layer (every block written) against one
//   memcpy of its bytes: the snapshot shares the blocks until one side writes;
// - 10,000 record, undo and redo cycles of empty records against pushing the same records on
//   a std::list kept to ten entries and moving a cursor back and forth.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "appcore/SLength.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "document/model/QVCanvasModel.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 4096;
constexpr size_t kLayerBytes = size_t{kSide} * kSide * 4;
constexpr int kCycles = 10000;

struct Services {
  Services() {
    QVIdentifierRegistry::Create();
    InitializeSwapMemory();
    QVProjectParameterManager::Create();
  }
  ~Services() {
    QVProjectParameterManager::Destroy();
    TerminateSwapMemory();
  }
};

void SnapshotBaseline(benchmark::State& state) {
  std::vector<uint8_t> source(kLayerBytes);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint8_t> copy(kLayerBytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), source.data(), kLayerBytes);
    benchmark::ClobberMemory();
  }
}

void SnapshotTake(benchmark::State& state) {
  Services services;
  const QVCanvas::Pointer canvas = QVCanvas::Create(nullptr, nullptr);
  canvas->CreateNew(SLength{kSide, 0}, SLength{kSide, 0}, 72.0, 1);
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kSide, kSide, {0, 1, 1}, 1);
  canvas->GetLayerManager()->GetRootFolder()->AppendChild(layer);
  const QVVOffscreen::Pointer pixels = layer->GetRenderOffscreen();
  for (int32_t i = 0; i < pixels->GetBlockCount(); ++i) {
    std::memset(pixels->LockBlock(i, true, nullptr), i & 0xFF, 1);
    pixels->UnlockBlock(i, true);
  }
  const QVCanvasModel::Pointer model = QVCanvasModel::Create(canvas);
  model->SetCurrentLayer(layer, 1, 0);
  for (auto _ : state) {
    model->TakeSnapshot();
    benchmark::DoNotOptimize(model->GetSnapshotPixels().get());
  }
}

void HistoryBaseline(benchmark::State& state) {
  // Records take their merge key from the identifier registry.
  Services services;
  for (auto _ : state) {
    std::list<std::shared_ptr<QVDoCommand>> commands;
    auto cursor = commands.end();
    for (int i = 0; i < kCycles; ++i) {
      commands.erase(cursor, commands.end());
      if (commands.size() >= 10) commands.pop_front();
      commands.push_back(std::make_shared<QVDoCommand>());
      cursor = commands.end();
      --cursor;
      ++cursor;
    }
    benchmark::DoNotOptimize(commands.size());
  }
}

void HistoryDoUndoRedo(benchmark::State& state) {
  Services services;
  const QVCanvasModel::Pointer model = QVCanvasModel::Create(nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      model->DoCommand(std::make_shared<QVDoCommand>());
      model->Undo();
      model->Redo();
    }
    benchmark::DoNotOptimize(model->GetCommandStack()->GetCount());
  }
}

BENCHMARK(SnapshotBaseline)->Name("Snapshot4096/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotTake)->Name("Snapshot4096/TakeSnapshot")->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryBaseline)->Name("History10000/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryDoUndoRedo)->Name("History10000/DoUndoRedo")->Unit(benchmark::kMillisecond);

}  // namespace
