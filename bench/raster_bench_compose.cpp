#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/QVBlockRender.h"

namespace {

using Quivane::QVBlockRender;

constexpr int kSide = 256;  // one block

// A layer block with the usual mix of empty, opaque and antialiased pixels over an opaque
// composite block.
struct SComposeData {
  std::vector<uint8_t> sourceColor, sourceAlpha, destinationColor, destinationAlpha;
  std::vector<uint32_t> pixmanSource, pixmanDestination;
  SComposeData()
      : sourceColor(kSide * kSide * 4), sourceAlpha(kSide * kSide), destinationColor(kSide * kSide * 4),
        destinationAlpha(kSide * kSide, 255), pixmanSource(kSide * kSide), pixmanDestination(kSide * kSide) {
    std::mt19937 rng(1);
    for (auto& byte : sourceColor) byte = static_cast<uint8_t>(rng());
    for (auto& byte : destinationColor) byte = static_cast<uint8_t>(rng());
    for (auto& byte : sourceAlpha) {
      const uint32_t pick = rng() % 4;
      byte = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    for (size_t i = 0; i < pixmanSource.size(); ++i) {
      const uint32_t a = sourceAlpha[i];
      uint32_t pixel = a << 24;
      for (int c = 0; c < 3; ++c) pixel |= ((sourceColor[i * 4 + c] * a + 127) / 255) << (8 * c);
      pixmanSource[i] = pixel;
      pixmanDestination[i] = 0xFF000000u | (destinationColor[i * 4 + 2] << 16) | (destinationColor[i * 4 + 1] << 8) |
                             destinationColor[i * 4];
    }
  }
};

void ComposeNormalQV(benchmark::State& state) {
  SComposeData data;
  QVBlockRender render;
  render.sourceColor = data.sourceColor.data();
  render.sourceAlpha = data.sourceAlpha.data();
  render.destinationColor = data.destinationColor.data();
  render.destinationAlpha = data.destinationAlpha.data();
  render.width = kSide;
  render.height = kSide;
  render.aligned = 1;
  render.sourceColorRowBytes = kSide * 4;
  render.sourceAlphaRowBytes = kSide;
  render.destinationColorRowBytes = kSide * 4;
  render.destinationAlphaRowBytes = kSide;
  render.sourceColorStep = 4;
  render.destinationColorStep = 4;
  for (auto _ : state) {
    render.Render();
    benchmark::DoNotOptimize(data.destinationColor.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void ComposeNormalPixman(benchmark::State& state) {
  SComposeData data;
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, data.pixmanSource.data(), kSide * 4);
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
