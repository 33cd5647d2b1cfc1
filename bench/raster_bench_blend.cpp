// Multiply and screen layers composed over an opaque block, against normal mode composing
// the same pixels. The source is a brush-like mix: opaque, translucent and empty pixels.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "raster/QVBlockRender.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 256;

struct BlendPlanes {
  std::vector<uint8_t> sourceColor, sourceAlpha, destinationColor, destinationAlpha;

  BlendPlanes()
      : sourceColor(kSide * kSide * 4),
        sourceAlpha(kSide * kSide),
        destinationColor(kSide * kSide * 4),
        destinationAlpha(kSide * kSide, 255) {
    std::mt19937 rng(5);
    for (auto& byte : sourceColor) byte = static_cast<uint8_t>(rng());
    for (auto& byte : destinationColor) byte = static_cast<uint8_t>(rng());
    for (auto& alpha : sourceAlpha) {
      const uint32_t pick = rng() % 4;
      alpha = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
    }
  }
};

void ComposeBlock(benchmark::State& state, int32_t mode) {
  BlendPlanes planes;
  QVBlockRender render;
  render.sourceColor = planes.sourceColor.data();
  render.sourceAlpha = planes.sourceAlpha.data();
  render.destinationColor = planes.destinationColor.data();
  render.destinationAlpha = planes.destinationAlpha.data();
  render.width = kSide;
  render.height = kSide;
  render.aligned = 1;
  render.blendMode = mode;
  render.opacity = 230;
  render.sourceColorRowBytes = kSide * 4;
  render.sourceAlphaRowBytes = kSide;
  render.destinationColorRowBytes = kSide * 4;
  render.destinationAlphaRowBytes = kSide;
  render.sourceColorStep = 4;
  render.destinationColorStep = 4;
  const std::vector<uint8_t> original = planes.destinationColor;
  for (auto _ : state) {
    render.Render();
    benchmark::ClobberMemory();
    // Each round composes onto the same picture, not onto its own previous result.
    state.PauseTiming();
    planes.destinationColor = original;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void NormalBlock(benchmark::State& state) { ComposeBlock(state, 0); }
void MultiplyBlock(benchmark::State& state) { ComposeBlock(state, 2); }
void ScreenBlock(benchmark::State& state) { ComposeBlock(state, 8); }

}  // namespace

BENCHMARK(NormalBlock)->Name("BlendModeBlock/Baseline");
BENCHMARK(MultiplyBlock)->Name("BlendModeBlock/Multiply");
BENCHMARK(ScreenBlock)->Name("BlendModeBlock/Screen");
