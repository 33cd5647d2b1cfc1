// Normal-mode composition of a layer block against pixman's OVER on the same pixels, over an
// opaque destination (the composite) and over a translucent one (a layer or folder being
// merged: its alphas mix empty, opaque and antialiased pixels like the source's).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <random>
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
  explicit SComposeData(bool translucentDestination)
      : SBlockPlanes(1), pixmanSource(kSide * kSide), pixmanDestination(kSide * kSide) {
    if (translucentDestination) {
      std::mt19937 rng(2);
      for (auto& alpha : destinationAlpha) {
        const uint32_t pick = rng() % 4;
        alpha = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
      }
    }
    for (size_t i = 0; i < pixmanSource.size(); ++i) {
      pixmanSource[i] = Premultiplied(&sourceColor[i * 4], sourceAlpha[i]);
      pixmanDestination[i] = Premultiplied(&destinationColor[i * 4], destinationAlpha[i]);
    }
  }

  static uint32_t Premultiplied(const uint8_t* bgr, uint32_t a) {
    uint32_t pixel = a << 24;
    for (int c = 0; c < 3; ++c) pixel |= ((bgr[c] * a + 127) / 255) << (8 * c);
    return pixel;
  }
};

// Over an opaque destination every round does the same work on its own previous result;
// a translucent destination grows more opaque each round, so it is put back, untimed.
void ComposeQV(benchmark::State& state, bool translucentDestination) {
  SComposeData data(translucentDestination);
  QVBlockRender render = RasterBench::MakeBlockRender(data);
  const std::vector<uint8_t> color = data.destinationColor, alpha = data.destinationAlpha;
  for (auto _ : state) {
    render.Render();
    benchmark::DoNotOptimize(data.destinationColor.data());
    benchmark::ClobberMemory();
    if (translucentDestination) {
      state.PauseTiming();
      // Copied in place: the compositor holds the planes' addresses.
      std::copy(color.begin(), color.end(), data.destinationColor.begin());
      std::copy(alpha.begin(), alpha.end(), data.destinationAlpha.begin());
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void ComposePixman(benchmark::State& state, bool translucentDestination) {
  SComposeData data(translucentDestination);
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, data.pixmanSource.data(), kSide * 4);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, data.pixmanDestination.data(), kSide * 4);
  const std::vector<uint32_t> original = data.pixmanDestination;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(data.pixmanDestination.data());
    benchmark::ClobberMemory();
    if (translucentDestination) {
      state.PauseTiming();
      // Copied in place: the image keeps the buffer's address.
      std::copy(original.begin(), original.end(), data.pixmanDestination.begin());
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  pixman_image_unref(source);
  pixman_image_unref(destination);
}

void ComposeNormalQV(benchmark::State& state) { ComposeQV(state, false); }
void ComposeNormalPixman(benchmark::State& state) { ComposePixman(state, false); }
void ComposeTranslucentQV(benchmark::State& state) { ComposeQV(state, true); }
void ComposeTranslucentPixman(benchmark::State& state) { ComposePixman(state, true); }

}  // namespace

BENCHMARK(ComposeNormalQV)->Name("ComposeNormalRGBA/QVBlockRender");
BENCHMARK(ComposeNormalPixman)->Name("ComposeNormalRGBA/Baseline");
BENCHMARK(ComposeTranslucentQV)->Name("ComposeNormalRGBATranslucent/QVBlockRender");
BENCHMARK(ComposeTranslucentPixman)->Name("ComposeNormalRGBATranslucent/Baseline");
