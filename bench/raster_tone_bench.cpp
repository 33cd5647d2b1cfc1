// A ranked screen tone drawn over a 4096 x 4096 one-byte plane, against memset of the same
// plane: the per-pixel walk through the tile tables compared with the cheapest full write.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tone/QVTone.h"
#include "raster/tone/QVToneDraw.h"
#include "raster/tone/QVToneWorkData.h"
#include "raster/tone/SToneDrawParameter.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 4096;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

void DrawRankedTone(benchmark::State& state) {
  SwapMemory swap;
  auto plane = QVVOffscreen::CreateShared();
  plane->Create(kSide, kSide, 1, QVVOffscreen::kSingleChannel);
  QVTone tone;
  tone.sourceKind = 2;  // a linear gradation flat at half the levels: the ranked screen
  tone.patternKind = 1;
  tone.patternBlock[0] = 2;
  tone.patternBlock[2] = 128;
  tone.patternBlock[3] = 255;
  tone.patternBlock[4] = 128;
  SToneDrawParameter parameter;
  parameter.outputMode = 2;
  parameter.blockRect = plane->GetBounds();
  QVToneWorkData work;
  QVToneDraw draw;
  QVVOffscreenAccessor none(nullptr);
  QVVOffscreenAccessor destination(plane.get());
  destination.BeginAll(1);
  // The tables are built by the first draw and reused by every timed one.
  draw.Draw(none, destination, parameter, tone, &work, nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(draw.Draw(none, destination, parameter, tone, &work, nullptr));
  destination.End();
  if (work.kind != 4) state.SkipWithError("not the ranked screen");
}
BENCHMARK(DrawRankedTone)->Name("ToneRanked/Draw")->Unit(benchmark::kMillisecond);

void MemsetPlane(benchmark::State& state) {
  std::vector<uint8_t> plane(static_cast<size_t>(kSide) * kSide);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(plane.data(), ++value, plane.size());
    benchmark::DoNotOptimize(plane.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemsetPlane)->Name("ToneRanked/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
