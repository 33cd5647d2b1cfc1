// Swap compression of image tiles against a bare libdeflate level-1 loop over the same tiles,
// and how locking resident blocks scales over threads.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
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
  Quivane::QVZLibSwapCompressor compressor(1);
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
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::vector<uint8_t> output(libdeflate_zlib_compress_bound(nullptr, kTileBytes));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& tile : tiles) {
      benchmark::DoNotOptimize(
          libdeflate_zlib_compress(compressor, tile.data(), kTileBytes, output.data(), output.size()));
      bytes += kTileBytes;
    }
  }
  libdeflate_free_compressor(compressor);
  state.SetBytesProcessed(bytes);
}

// Four tiles fill one chunk, so each thread's blocks share a collector only with each other.
constexpr int32_t kBlocksPerThread = 4;

std::shared_ptr<Quivane::QVSwapCompressedMemoryAllocator> s_lockAllocator;
std::vector<Quivane::QVSwapCompressedMemoryBlock::Handle> s_lockBlocks;

// Every thread locks and unlocks its own resident blocks. The first thread makes all
// blocks, one thread's after another, before the run starts; the others wait for it at
// the start of the loop, and all have left the loop before it tears them down.
void LockUnlock(benchmark::State& state) {
  if (state.thread_index() == 0) {
    s_lockAllocator = Quivane::QVSwapCompressedMemoryAllocator::Create(
        Quivane::QVSwapCompressedMemoryAllocator::kChunkBytes);
    s_lockBlocks.assign(static_cast<size_t>(state.threads() * kBlocksPerThread), nullptr);
    for (auto& block : s_lockBlocks) {
      Quivane::QVSwapCompressedMemoryBlock::Create(block, s_lockAllocator, kTileBytes);
      block->Lock(false);  // makes the block resident
      block->Unlock();
    }
  }
  const size_t first = static_cast<size_t>(state.thread_index() * kBlocksPerThread);
  for (auto _ : state) {
    for (size_t i = first; i < first + kBlocksPerThread; ++i) {
      Quivane::QVSwapCompressedMemoryBlock& block = *s_lockBlocks[i];
      benchmark::DoNotOptimize(block.Lock(false));
      block.Unlock();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBlocksPerThread);
  if (state.thread_index() == 0) {
    s_lockBlocks.clear();
    s_lockAllocator.reset();
  }
}

}  // namespace

BENCHMARK(LockUnlock)->Name("LockUnlock/Baseline")->Threads(1)->UseRealTime();
BENCHMARK(LockUnlock)->Name("LockUnlock/EightThreads")->Threads(8)->UseRealTime();
BENCHMARK(SwapCompressor)->Name("TileCompress/QVZLibSwapCompressor");
BENCHMARK(Baseline)->Name("TileCompress/Baseline");
