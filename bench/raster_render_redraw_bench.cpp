// The renderer redrawing a whole 1920 x 1080 view: at 73 % and 17 degrees on the parallel
// loop limited to 10 threads beside the same redraw limited to 1 (a speed-up figure), and
// the direct copy at 100 % on one thread beside a memcpy of the same colour and alpha
// planes. The composite is built before timing; each round marks every view block dirty.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRender.h"
#include "raster/render/tests/RenderTestDoubles.h"

namespace {

using namespace Quivane;

constexpr int32_t kViewWidth = 1920;
constexpr int32_t kViewHeight = 1080;
constexpr int32_t kCanvasWidth = 3200;
constexpr int32_t kCanvasHeight = 2400;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

QVMipmap::Pointer RandomLayer() {
  auto base = QVVOffscreen::CreateShared();
  base->SetupFourChannel(kCanvasWidth, kCanvasHeight, 1);
  const SBlockLayout l = base->GetBlockData();
  std::mt19937 rng(5);
  for (int32_t i = 0; i < base->GetBlockCount(); ++i) {
    uint8_t* bytes = base->LockBlock(i, true, nullptr);
    for (int32_t y = 0; y < l.VerticalBlockWide; ++y)
      for (int32_t x = 0; x < l.HorizontalBlockWide; ++x) {
        bytes[y * l.OffsetAlphaRowBytes + x * l.OffsetAlphaPixelBytes] = static_cast<uint8_t>(rng() | 0x80);
        uint8_t* color =
            bytes + l.OffsetImageBlockBytes + y * l.OffsetImageRowBytes + x * l.OffsetImagePixelBytes;
        for (int k = 0; k < 4; ++k) color[k] = static_cast<uint8_t>(rng());
      }
    base->UnlockBlock(i, true);
  }
  auto mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  mipmap->BuildLevels(0, 0, 0);
  return mipmap;
}

QVMipmap::Pointer EmptyRenderMipmap() {
  auto base = QVVOffscreen::CreateShared();
  base->SetupFourChannel(kCanvasWidth, kCanvasHeight, 1);
  auto mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  mipmap->AllocateLevels(0, 0, 0);
  return mipmap;
}

// A canvas of one random layer shown in a 1920 x 1080 view, composed once.
struct SRedrawCase {
  SwapMemory swap;
  std::shared_ptr<TestRenderCanvas> canvas;
  QVVOffscreen::Pointer view = QVVOffscreen::CreateShared();
  QVVOffscreenGraphicContext context;
  QVRenderTarget target;
  QVRender render;

  SRedrawCase(double zoom, double angle, int32_t limit) {
    SetDisplayThreadCount(11);
    // As the program does at start-up: the SIMD kernels where the processor has them.
    InitializeSimdSampling();
    canvas = std::make_shared<TestRenderCanvas>(std::vector<STestLayer>{{RandomLayer(), 256, 0}},
                                                EmptyRenderMipmap());
    view->SetupFourChannel(kViewWidth, kViewHeight, 1);
    context.SetTarget(view);
    context.SetClipRect(SRect{0, 0, kViewWidth, kViewHeight});
    target = QVRenderTarget{&context, SRect{0, 0, kViewWidth, kViewHeight}};
    render.SetQuality(1);
    render.SetThreadLimit(limit);
    render.SetTarget(TestRenderDocument(canvas));
    render.SetView(zoom, angle, 0, 0);
    render.ExposeViewRect(target, target.bounds, 0, 1);
    Redraw();
  }
  ~SRedrawCase() {
    context.SetTarget(nullptr);
    SetDisplayThreadCount(0);
  }
  void Redraw() {
    render.ExposeViewRect(target, target.bounds, 1, 0);
    render.Draw(target, target.bounds);
  }
};

template <int32_t Limit>
void RedrawRotated(benchmark::State& state) {
  SRedrawCase c(73, 17, Limit);
  const int32_t composed = c.canvas->composed;
  for (auto _ : state) c.Redraw();
  state.counters["threads"] = c.render.GetRedrawThreadCount(1 << 20);
  // Only the view cache is redrawn: the composite stays as it was.
  state.counters["composed_again"] = c.canvas->composed - composed;
}
BENCHMARK_TEMPLATE(RedrawRotated, 1)
    ->Name("Redraw1920x1080At73Deg17/Baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(RedrawRotated, 10)
    ->Name("Redraw1920x1080At73Deg17/Limit10")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void RedrawCopy(benchmark::State& state) {
  SRedrawCase c(100, 0, 1);
  for (auto _ : state) c.Redraw();
}
BENCHMARK(RedrawCopy)->Name("Redraw1920x1080At100/DirectCopy")->Unit(benchmark::kMillisecond)->UseRealTime();

// The planes a 1920 x 1080 redraw writes, twice (into the view cache, then into the view):
// four colour bytes and one alpha byte a pixel.
void PlaneCopy(benchmark::State& state) {
  const size_t pixels = static_cast<size_t>(kViewWidth) * kViewHeight;
  std::vector<uint8_t> color(pixels * 4, 7), alpha(pixels, 9), cacheColor(pixels * 4), cacheAlpha(pixels),
      viewColor(pixels * 4), viewAlpha(pixels);
  for (auto _ : state) {
    std::memcpy(cacheColor.data(), color.data(), color.size());
    std::memcpy(cacheAlpha.data(), alpha.data(), alpha.size());
    std::memcpy(viewColor.data(), cacheColor.data(), color.size());
    std::memcpy(viewAlpha.data(), cacheAlpha.data(), alpha.size());
    benchmark::DoNotOptimize(viewColor.data());
    benchmark::DoNotOptimize(viewAlpha.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlaneCopy)->Name("Redraw1920x1080At100/Baseline")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
