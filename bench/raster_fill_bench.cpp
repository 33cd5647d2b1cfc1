// The seed fill flooding a 4096^2 maze held in one-bit masks, against a plainly written
// four-neighbour queue flood over a byte array of the same maze; and a fill that closes gaps
// of 10 pixels in line art, against the plain fill from the same seed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/QVFloodFill.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 4096;
constexpr int32_t kPitch = 4;  // corridors three pixels wide between one-pixel walls

// A perfect maze carved by a randomized depth-first walk over the cells; 1 = open.
const std::vector<uint8_t>& Maze() {
  static const std::vector<uint8_t> maze = [] {
    std::vector<uint8_t> open(static_cast<size_t>(kSide) * kSide, 0);
    const int32_t cells = kSide / kPitch;
    std::vector<uint8_t> seen(static_cast<size_t>(cells) * cells, 0);
    const auto carve = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) open[static_cast<size_t>(y) * kSide + x] = 1;
      }
    };
    std::mt19937 rng(7);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    seen[0] = 1;
    carve(1, 1, kPitch, kPitch);
    const int32_t dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!stack.empty()) {
      const auto [cx, cy] = stack.back();
      int32_t options[4], n = 0;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t nx = cx + dx[d], ny = cy + dy[d];
        if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[static_cast<size_t>(ny) * cells + nx]) {
          options[n++] = d;
        }
      }
      if (n == 0) {
        stack.pop_back();
        continue;
      }
      const int32_t d = options[rng() % n];
      const int32_t nx = cx + dx[d], ny = cy + dy[d];
      seen[static_cast<size_t>(ny) * cells + nx] = 1;
      carve(nx * kPitch + 1, ny * kPitch + 1, nx * kPitch + kPitch, ny * kPitch + kPitch);
      // Open the wall between the two cells.
      carve(std::min(cx, nx) * kPitch + 1 + (dx[d] != 0 ? kPitch - 1 : 0),
            std::min(cy, ny) * kPitch + 1 + (dy[d] != 0 ? kPitch - 1 : 0),
            std::min(cx, nx) * kPitch + kPitch + (dx[d] != 0 ? 1 : 0),
            std::min(cy, ny) * kPitch + kPitch + (dy[d] != 0 ? 1 : 0));
      stack.emplace_back(nx, ny);
    }
    return open;
  }();
  return maze;
}

void SeedFillMaze(benchmark::State& state) {
  const auto& maze = Maze();
  QVBitmap1Bit source, target;
  source.Create(kSide, kSide);
  target.Create(kSide, kSide);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      if (maze[static_cast<size_t>(y) * kSide + x]) source.Set(x, y);
    }
  }
  QVFloodFill fill(0, 0);
  const SRect window{0, 0, kSide, kSide};
  int64_t count = 0;
  for (auto _ : state) {
    target.Clear();
    SRect bounds;
    benchmark::DoNotOptimize(
        fill.SeedFill(target, source, {1, 1}, 1, 1, false, false, window, bounds, count));
  }
  state.counters["pixels"] = static_cast<double>(count);
}
BENCHMARK(SeedFillMaze)->Name("SeedFillMaze/SpanFill")->Unit(benchmark::kMillisecond);

void SeedFillMazeBaseline(benchmark::State& state) {
  const auto& maze = Maze();
  std::vector<uint8_t> filled(maze.size());
  std::vector<int32_t> queue;
  int64_t count = 0;
  for (auto _ : state) {
    std::fill(filled.begin(), filled.end(), 0);
    queue.clear();
    count = 0;
    const int32_t start = kSide + 1;
    filled[start] = 1;
    queue.push_back(start);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t i = queue[head];
      ++count;
      const int32_t x = i % kSide, y = i / kSide;
      const auto visit = [&](int32_t j) {
        if (maze[static_cast<size_t>(j)] && !filled[static_cast<size_t>(j)]) {
          filled[static_cast<size_t>(j)] = 1;
          queue.push_back(j);
        }
      };
      if (x > 0) visit(i - 1);
      if (x + 1 < kSide) visit(i + 1);
      if (y > 0) visit(i - kSide);
      if (y + 1 < kSide) visit(i + kSide);
    }
    benchmark::DoNotOptimize(filled.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(count);
}
BENCHMARK(SeedFillMazeBaseline)->Name("SeedFillMaze/Baseline")->Unit(benchmark::kMillisecond);

// The swap memory the images of one benchmark run live in.
struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// A canvas of one raster layer, read directly by the fill.
class LayerReference : public QVFillReference {
 public:
  explicit LayerReference(QVVOffscreen::Pointer layer) : m_layer(std::move(layer)) {}
  int32_t GetCanvasWidth() const override { return m_layer->GetWidth(); }
  int32_t GetCanvasHeight() const override { return m_layer->GetHeight(); }
  int32_t GetChannelBytes() const override { return 1; }
  int32_t CollectLayers(int32_t, int32_t) override { return 1; }
  bool HasExclusions() override { return false; }
  int32_t GetSingleLayer(SFillReferenceLayer& out) override {
    out.pixels = m_layer;
    out.isCurrent = true;
    return 1;
  }
  void UpdateLayerRect(const SRect&, bool) override {}
  void RenderBlock(QVVOffscreen&, const SRect&) override {}
  void RenderExclusions(QVVOffscreen&, const SRect&) override {}

 private:
  QVVOffscreen::Pointer m_layer;
};

constexpr int32_t kArtSide = 2048;

// Line art on a transparent ground: a frame round the canvas and scattered black strokes, one
// to three pixels thick, that part the inside into rooms with openings of every width.
QVVOffscreen::Pointer LineArt() {
  auto layer = QVVOffscreen::CreateShared();
  layer->SetupFourChannel(kArtSide, kArtSide, 1);
  QVVOffscreenAccessor write(layer.get());
  write.BeginAll(1);
  const auto mark = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= kArtSide || y >= kArtSide || write.MoveTo(x, y) == 0) return;
    write.SetPixel(255, 0, 0, 0);
  };
  for (int32_t i = 0; i < kArtSide; ++i) mark(i, 0), mark(i, kArtSide - 1), mark(0, i), mark(kArtSide - 1, i);
  std::mt19937 rng(11);
  for (int32_t k = 0; k < 700; ++k) {
    const int32_t x0 = static_cast<int32_t>(rng() % kArtSide), y0 = static_cast<int32_t>(rng() % kArtSide);
    const bool across = rng() % 2 == 0;
    const int32_t length = 20 + static_cast<int32_t>(rng() % 100),
                  thick = 1 + static_cast<int32_t>(rng() % 3);
    for (int32_t i = 0; i < length; ++i) {
      for (int32_t j = 0; j < thick; ++j) across ? mark(x0 + i, y0 + j) : mark(x0 + j, y0 + i);
    }
  }
  write.End();
  return layer;
}

void FillLineArt(benchmark::State& state, int32_t gap) {
  SwapMemory memory;
  LayerReference reference(LineArt());
  int64_t filled = 0;
  for (auto _ : state) {
    QVFloodFill fill(0, 1);
    fill.Prepare(reference, 0);
    fill.SetParameters(gap, 0, 0, nullptr);
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillAtPoint(result, {kArtSide / 2 + 3, kArtSide / 2 + 5}, rect);
    benchmark::DoNotOptimize(result.get());
    filled = static_cast<int64_t>(rect.GetWidth()) * rect.GetHeight();
  }
  state.counters["rect pixels"] = static_cast<double>(filled);
}

void FillLineArtPlain(benchmark::State& state) { FillLineArt(state, 0); }
BENCHMARK(FillLineArtPlain)->Name("FillLineArt/Baseline")->Unit(benchmark::kMillisecond);

void FillLineArtClosingGaps(benchmark::State& state) { FillLineArt(state, 10); }
BENCHMARK(FillLineArtClosingGaps)->Name("FillLineArt/GapClosing10")->Unit(benchmark::kMillisecond);

}  // namespace
