// Multiply and screen layers composed over an opaque block, against normal mode composing
// the same pixels. The source is a brush-like mix: opaque, translucent and empty pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/RasterBenchBlock.h"
#include "raster/QVBlendMode.h"
#include "raster/QVBlockRender.h"

namespace {

using namespace Quivane;

using RasterBench::kSide;

void ComposeBlock(benchmark::State& state, EBlendMode mode) {
  RasterBench::SBlockPlanes planes(5);
  QVBlockRender render = RasterBench::MakeBlockRender(planes);
  render.blendMode = static_cast<int32_t>(mode);
  render.opacity = 230;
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

void NormalBlock(benchmark::State& state) { ComposeBlock(state, EBlendMode::Normal); }
void MultiplyBlock(benchmark::State& state) { ComposeBlock(state, EBlendMode::Multiply); }
void ScreenBlock(benchmark::State& state) { ComposeBlock(state, EBlendMode::Screen); }

}  // namespace

BENCHMARK(NormalBlock)->Name("BlendModeBlock/Baseline");
BENCHMARK(MultiplyBlock)->Name("BlendModeBlock/Multiply");
BENCHMARK(ScreenBlock)->Name("BlendModeBlock/Screen");
