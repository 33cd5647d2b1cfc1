// Whole-block fill and clear of an offscreen against memset of the same bytes, and the
// content bounds of a sparse 16k x 16k image against scanning just its written bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/OffscreenFill.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;

// A colour block of 1-byte samples: a 256 x 256 alpha plane and a four-byte image plane.
constexpr size_t kColourBlockBytes = 256 * 256 * 5;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

QVVOffscreen::Pointer ColourBlockImage() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(256, 256, 1);
  return image;
}

void BlockFillOffscreen(benchmark::State& state) {
  SwapMemory swap;
  auto image = ColourBlockImage();
  const QVRGBColor color = QVRGBColor::From8(10, 20, 30);
  for (auto _ : state) {
    FillOffscreenRect(*image, SRect{0, 0, 256, 256}, color, nullptr);
    benchmark::ClobberMemory();
  }
}

void BlockClearOffscreen(benchmark::State& state) {
  SwapMemory swap;
  auto image = ColourBlockImage();
  image->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
  for (auto _ : state) {
    ClearOffscreenRect(*image, SRect{0, 0, 256, 256});
    benchmark::ClobberMemory();
  }
}

void BlockMemset(benchmark::State& state) {
  std::vector<uint8_t> bytes(kColourBlockBytes);
  for (auto _ : state) {
    std::memset(bytes.data(), 0xFF, 256 * 256);
    std::memset(bytes.data() + 256 * 256, 0x20, bytes.size() - 256 * 256);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}

QVVOffscreen::Pointer SparseImage() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(16384, 16384, 1);
  FillOffscreenRect(*image, SRect{300, 40, 301, 41}, QVRGBColor(), nullptr);
  FillOffscreenRect(*image, SRect{16000, 9000, 16002, 9003}, QVRGBColor(), nullptr);
  return image;
}

void ContentBoundsSparse(benchmark::State& state) {
  SwapMemory swap;
  auto image = SparseImage();
  SRect bounds;
  for (auto _ : state) benchmark::DoNotOptimize(image->GetContentBounds(bounds, nullptr));
}

// Reading the two written blocks' alpha planes once: what a scan limited to the
// allocated blocks cannot beat.
void ContentBoundsWrittenBytes(benchmark::State& state) {
  std::vector<uint8_t> planes(2 * 256 * 256);
  planes[40 * 256 + 44] = 255;
  planes.back() = 255;
  for (auto _ : state) {
    size_t found = 0;
    for (uint8_t value : planes) found += value != 0 ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BlockFillOffscreen)->Name("BlockFill/FillOffscreenRect");
BENCHMARK(BlockMemset)->Name("BlockFill/Baseline");
BENCHMARK(BlockClearOffscreen)->Name("BlockClear/ClearOffscreenRect");
BENCHMARK(BlockMemset)->Name("BlockClear/Baseline");
BENCHMARK(ContentBoundsSparse)->Name("ContentBoundsSparse16k/GetContentBounds");
BENCHMARK(ContentBoundsWrittenBytes)->Name("ContentBoundsSparse16k/Baseline");

}  // namespace
