// Swap compression of image tiles against a bare zlib level-1 deflate of the same tiles.
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/swap/QVZLibSwapCompressor.h"

namespace {

constexpr int32_t kTileBytes = 327680;

// RGBA tiles as a drawing has them: flat paper, a soft gradient, and grain.
std::vector<std::vector<uint8_t>> Tiles() {
  std::vector<std::vector<uint8_t>> tiles(3, std::vector<uint8_t>(kTileBytes));
  std::mt19937 random(42);
  for (int32_t i = 0; i < kTileBytes; ++i) {
    const int32_t pixel = i / 4;
    tiles[0][i] = i % 4 == 3 ? 255 : 250;
    tiles[1][i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((pixel % 256 + pixel / 256) / 2 + i % 4);
    tiles[2][i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(128 + static_cast<int>(random() % 64) - 32);
  }
  return tiles;
}

void SwapCompressor(benchmark::State& state) {
  const auto tiles = Tiles();
  Quivane::QVZLibSwapCompressor compressor(1, 1966080);
  std::vector<uint8_t> output(Quivane::QVZLibSwapCompressor::GetRequiredCapacity(kTileBytes));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& tile : tiles) {
      int32_t length = static_cast<int32_t>(output.size());
      compressor.Compress(output.data(), length, tile.data(), kTileBytes);
      benchmark::DoNotOptimize(length);
      bytes += kTileBytes;
    }
  }
  state.SetBytesProcessed(bytes);
}

void Baseline(benchmark::State& state) {
  const auto tiles = Tiles();
  std::vector<uint8_t> output(compressBound(kTileBytes));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& tile : tiles) {
      uLongf length = output.size();
      compress2(output.data(), &length, tile.data(), kTileBytes, 1);
      benchmark::DoNotOptimize(length);
      bytes += kTileBytes;
    }
  }
  state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(SwapCompressor)->Name("TileCompress/QVZLibSwapCompressor");
BENCHMARK(Baseline)->Name("TileCompress/Baseline");
