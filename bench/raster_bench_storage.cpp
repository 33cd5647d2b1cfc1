// Saving a 35-megapixel 8-bit RGBA layer (7000 x 5000, 560 blocks) into its stored blobs,
// blocks compressed on std::thread workers, against zlib level-1 compression alone of the
// same block bytes on one thread.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenStorage.h"

namespace {

using namespace Quivane;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// Painting-like content: opaque alpha over most of the canvas, smooth gradients with a
// little noise in the colour channels, a transparent margin.
QVVOffscreen::Pointer PaintedLayer() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(7000, 5000, 1);
  uint32_t noise = 12345;
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    const SRect rect = image->GetBlockRect(i);
    uint8_t* bytes = image->LockBlock(i, true, nullptr);
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        const int32_t px = rect.left + x;
        const int32_t py = rect.top + y;
        noise = noise * 1664525u + 1013904223u;
        const bool painted = px > 200 && py > 200 && px < 6800 && py < 4800;
        bytes[y * 256 + x] = painted ? 255 : 0;
        uint8_t* pixel = bytes + 65536 + (y * 256 + x) * 4;
        pixel[0] = static_cast<uint8_t>(px / 28 + (noise >> 29));
        pixel[1] = static_cast<uint8_t>(py / 20 + (noise >> 30));
        pixel[2] = static_cast<uint8_t>((px + py) / 48);
        pixel[3] = 0;
      }
    }
    image->UnlockBlock(i, true);
  }
  return image;
}

void SaveLayer(benchmark::State& state) {
  SwapMemory swap;
  QVVOffscreen::Pointer image = PaintedLayer();
  for (auto _ : state) {
    auto target = std::make_shared<QVDataStream>();
    QVExportStream out(target);
    std::vector<int32_t> lengths;
    QVVOffscreenStorage::WriteBlockData(out, *image, false, lengths);
    auto attribute = QVVOffscreenStorage::BuildAttribute(*image, lengths, image->GetBlockData(), 0);
    out.Flush();
    benchmark::DoNotOptimize(attribute);
  }
}

void CompressBaseline(benchmark::State& state) {
  SwapMemory swap;
  QVVOffscreen::Pointer image = PaintedLayer();
  std::vector<std::vector<uint8_t>> blocks;
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    const uint8_t* bytes = image->LockBlock(i, false, nullptr);
    blocks.emplace_back(bytes, bytes + image->GetBlock(i).GetBufferBytes());
    image->UnlockBlock(i, false);
  }
  std::vector<uint8_t> output(compressBound(327680));
  for (auto _ : state) {
    for (const std::vector<uint8_t>& block : blocks) {
      uLongf length = output.size();
      compress2(output.data(), &length, block.data(), block.size(), 1);
      benchmark::DoNotOptimize(length);
    }
  }
}

}  // namespace

BENCHMARK(SaveLayer)->Name("SaveLayer35MP/QVVOffscreenStorage")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CompressBaseline)->Name("SaveLayer35MP/Baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
