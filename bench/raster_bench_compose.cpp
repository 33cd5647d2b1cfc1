#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "bench/RasterBenchBlock.h"
#include "raster/QVBlockRender.h"

namespace {

using Quivane::QVBlockRender;

using RasterBench::kSide;

// The layer block of the composition benchmarks, and the same pixels premultiplied for
// pixman.
struct SComposeData : RasterBench::SBlockPlanes {
  std::vector<uint32_t> pixmanSource, pixmanDestination;
  SComposeData() : SBlockPlanes(1), pixmanSource(kSide * kSide), pixmanDestination(kSide * kSide) {
    for (size_t i = 0; i < pixmanSource.size(); ++i) {
      const uint32_t a = sourceAlpha[i];
      uint32_t pixel = a << 24;
      for (int c = 0; c < 3; ++c) pixel |= ((sourceColor[i * 4 + c] * a + 127) / 255) << (8 * c);
      pixmanSource[i] = pixel;
      pixmanDestination[i] = 0xFF000000u | (destinationColor[i * 4 + 2] << 16) |
                             (destinationColor[i * 4 + 1] << 8) | destinationColor[i * 4];
    }
  }
};

void ComposeNormalQV(benchmark::State& state) {
  SComposeData data;
  QVBlockRender render = RasterBench::MakeBlockRender(data);
  for (auto _ : state) {
    render.Render();
    benchmark::DoNotOptimize(data.destinationColor.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void ComposeNormalPixman(benchmark::State& state) {
  SComposeData data;
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, data.pixmanSource.data(), kSide * 4);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, data.pixmanDestination.data(), kSide * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(data.pixmanDestination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  pixman_image_unref(source);
  pixman_image_unref(destination);
}

}  // namespace

BENCHMARK(ComposeNormalQV)->Name("ComposeNormalRGBA/QVBlockRender");
BENCHMARK(ComposeNormalPixman)->Name("ComposeNormalRGBA/Baseline");
