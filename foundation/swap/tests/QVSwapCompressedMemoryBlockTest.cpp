#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSegmentedSwapFile.h"
#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
#include "foundation/swap/QVSwapCompressedMemoryBlockLock.h"
#include "foundation/swap/QVSwapMemoryBlockCollectorContainer.h"
#include "foundation/swap/QVSwapMemoryStatus.h"
#include "foundation/swap/tests/TempFolder.h"

namespace Quivane {
namespace {

using Handle = QVSwapCompressedMemoryBlock::Handle;
constexpr uint32_t kTileBytes = 327680;
constexpr int64_t kBudget = 16 << 20;

// Tile contents of three kinds, all determined by the seed: flat, gradient, noise.
std::vector<uint8_t> TileBytes(uint32_t seed, uint32_t size = kTileBytes) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(seed);
  switch (seed % 3) {
    case 0:
      std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(seed));
      break;
    case 1:
      for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 1024 + seed);
      break;
    default:
      for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
  }
  return bytes;
}

void Write(const Handle& block, const std::vector<uint8_t>& bytes) {
  QVSwapCompressedMemoryBlockLock lock(block, false);
  ASSERT_NE(nullptr, lock.Get());
  std::memcpy(lock.Get(), bytes.data(), bytes.size());
}

bool Holds(const Handle& block, const std::vector<uint8_t>& bytes) {
  QVSwapCompressedMemoryBlockLock lock(block, true);
  return lock.Get() != nullptr && std::memcmp(lock.Get(), bytes.data(), bytes.size()) == 0;
}

std::vector<uint8_t> Frame(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> frame(4 + stream.size());
  const auto count = static_cast<uint32_t>(stream.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(count >> (8 * i));
  std::memcpy(frame.data() + 4, stream.data(), stream.size());
  return frame;
}

std::vector<uint8_t> Compress2(const std::vector<uint8_t>& bytes) {
  uLongf length = compressBound(bytes.size());
  std::vector<uint8_t> stream(length);
  EXPECT_EQ(Z_OK, compress2(stream.data(), &length, bytes.data(), bytes.size(), 9));
  stream.resize(length);
  return Frame(stream);
}

void Put(const Handle& block, const std::vector<uint8_t>& frame) {
  auto stream = QVCompressedMemoryStream::Create(static_cast<int32_t>(frame.size()));
  stream->SetData(frame.data(), static_cast<int32_t>(frame.size()), kTileBytes);
  QVSwapCompressedMemoryBlock::SetCompressedData(block, *stream);
}

struct SwapMemory {
  explicit SwapMemory(int32_t stripes = 1, int64_t budget = kBudget) {
    QVSegmentedSwapFile::Install();
    allocator = QVSwapCompressedMemoryAllocator::Create(QVSwapCompressedMemoryAllocator::kChunkBytes);
    hasFile =
        allocator->Setup(budget, folder.Folders(), 67108864, 2147483648LL, QVString("blocks"), stripes, 1);
  }
  ~SwapMemory() { QVSwapFile::SetCreator(nullptr); }
  Handle Make() {
    Handle block;
    QVSwapCompressedMemoryBlock::Create(block, allocator, kTileBytes);
    return block;
  }

  TempFolder folder;
  std::shared_ptr<QVSwapCompressedMemoryAllocator> allocator;
  int32_t hasFile = 0;
};

TEST(QVSwapCompressedMemoryBlockTest, BlocksSurviveEvictionToSwapFilesUnderASmallBudget) {
  SwapMemory memory;
  ASSERT_EQ(1, memory.hasFile);
  std::vector<Handle> blocks;
  for (uint32_t i = 0; i < 256; ++i) {
    blocks.push_back(memory.Make());
    Write(blocks.back(), TileBytes(i));
    if (i % 2 == 0) blocks.back()->Compress(true);
  }
  EXPECT_EQ(std::vector<std::string>{"SWP_0"}, memory.folder.SwapFiles("blocks"));
  auto raw = memory.allocator->GetRawAllocator();
  EXPECT_GT(raw->GetStatistics().writeOuts, 0);
  EXPECT_LE(raw->GetBytesInUse(), 2 * kBudget) << "80 MiB of tiles, evicted to stay near 16";
  for (uint32_t i = 0; i < 256; ++i) EXPECT_TRUE(Holds(blocks[i], TileBytes(i))) << i;
  EXPECT_GT(raw->GetStatistics().readBacks, 0);
  blocks.clear();
  memory.allocator.reset();
  EXPECT_EQ(1, raw.use_count()) << "only this test still holds the raw allocator";
  raw.reset();
  EXPECT_TRUE(memory.folder.SwapFiles("blocks").empty());
}

// Peak resident set of this process, from the kernel's high-water mark.
int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

TEST(QVSwapSoakTest, TwoThousandRandomTilesStayNearA128MiBBudget) {
  // 640 MiB of incompressible tiles through a 128 MiB budget: the resident set must stay
  // near the budget while every tile comes back intact from the swap files.
  constexpr int64_t kLargeBudget = int64_t{128} << 20;
  constexpr uint32_t kTiles = 2048;
  auto noise = [](uint32_t i) { return TileBytes(3 * i + 2); };
  SwapMemory memory(4, kLargeBudget);
  ASSERT_EQ(1, memory.hasFile);
  std::vector<Handle> blocks;
  for (uint32_t i = 0; i < kTiles; ++i) {
    blocks.push_back(memory.Make());
    Write(blocks.back(), noise(i));
  }
  for (uint32_t i = 0; i < kTiles; ++i) ASSERT_TRUE(Holds(blocks[i], noise(i))) << i;
  EXPECT_GT(memory.allocator->GetRawAllocator()->GetStatistics().writeOuts, 0);
  EXPECT_LT(PeakResidentBytes(), kLargeBudget + (int64_t{96} << 20));
  std::printf("peak resident: %lld bytes\n", static_cast<long long>(PeakResidentBytes()));
  blocks.clear();
  memory.allocator.reset();
  EXPECT_TRUE(memory.folder.SwapFiles("blocks").empty());
}

TEST(QVSwapCompressedMemoryBlockTest, CompressedDataIsAFramedZlibStream) {
  SwapMemory memory;
  for (uint32_t seed : {3u, 4u, 5u}) {  // flat, gradient, noise
    const Handle block = memory.Make();
    const auto bytes = TileBytes(seed);
    Write(block, bytes);
    auto stream = QVCompressedMemoryStream::Create(10);  // grown as needed
    QVSwapCompressedMemoryBlock::GetCompressedData(*stream, block);
    const uint8_t* frame = stream->GetBuffer();
    const uint32_t count = frame[0] | frame[1] << 8 | frame[2] << 16 | uint32_t{frame[3]} << 24;
    ASSERT_EQ(static_cast<int32_t>(count) + 4, stream->GetLength());
    std::vector<uint8_t> inflated(kTileBytes);
    uLongf length = kTileBytes;
    ASSERT_EQ(Z_OK, uncompress(inflated.data(), &length, frame + 4, count));
    EXPECT_EQ(bytes, inflated);
    EXPECT_EQ(static_cast<int32_t>(kTileBytes), stream->GetRawSize());
  }
}

TEST(QVSwapCompressedMemoryBlockTest, FramesOfAnotherZlibWriterAreAccepted) {
  SwapMemory memory;
  for (uint32_t seed : {6u, 7u, 8u}) {  // kept compressed, and expanded at once for noise
    const Handle block = memory.Make();
    const auto bytes = TileBytes(seed);
    Put(block, Compress2(bytes));
    EXPECT_EQ(seed % 3 != 2, block->HasCompressedCopy()) << seed;
    EXPECT_TRUE(Holds(block, bytes)) << seed;
  }
}

TEST(QVSwapCompressedMemoryBlockTest, DamagedFramesGiveCode400AndNeverGarbage) {
  SwapMemory memory;
  const auto good = Compress2(TileBytes(1));
  auto tooLong = good;
  tooLong[0] = 0xFF;
  tooLong[1] = 0xFF;
  auto corrupt = good;
  for (size_t i = 20; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
  auto truncated = good;
  truncated.resize(good.size() / 2);
  truncated[0] = static_cast<uint8_t>(truncated.size() - 4);
  truncated[1] = static_cast<uint8_t>((truncated.size() - 4) >> 8);
  const auto shortOutput = Compress2(TileBytes(1, kTileBytes / 2));
  for (const std::vector<uint8_t>* frame :
       std::initializer_list<const std::vector<uint8_t>*>{&tooLong, &corrupt, &truncated, &shortOutput}) {
    const Handle block = memory.Make();
    try {
      Put(block, *frame);
      QVSwapCompressedMemoryBlockLock lock(block, true);
      FAIL() << "a damaged frame was read as data";
    } catch (const QVException& e) {
      EXPECT_EQ(400, e.GetCode());
    }
  }
}

TEST(QVSwapCompressedMemoryBlockTest, ReadLockKeepsTheCopyAndWriteLockDropsIt) {
  SwapMemory memory;
  const Handle block = memory.Make();
  const auto bytes = TileBytes(9);
  Write(block, bytes);
  block->Compress(true);
  ASSERT_TRUE(block->HasCompressedCopy());
  EXPECT_EQ(1, block->GetState());
  EXPECT_TRUE(Holds(block, bytes));
  EXPECT_TRUE(block->HasCompressedCopy());
  EXPECT_EQ(0, block->GetState());
  block->Touch(true);
  EXPECT_FALSE(block->HasCompressedCopy());
}

TEST(QVSwapCompressedMemoryBlockTest, WriteLockOfASharedBlockCopiesIt) {
  SwapMemory memory;
  Handle mine = memory.Make();
  const auto bytes = TileBytes(10);
  Write(mine, bytes);
  const Handle theirs = mine;
  uint8_t* target = QVSwapCompressedMemoryBlock::LockForWrite(mine, memory.allocator);
  ASSERT_NE(theirs, mine);
  EXPECT_EQ(0, std::memcmp(target, bytes.data(), kTileBytes));
  target[0] ^= 0xFF;
  mine->Unlock();
  EXPECT_TRUE(Holds(theirs, bytes));
}

TEST(QVSwapCompressedMemoryBlockTest, ABlockGetsBackTheResourceItUsedLast) {
  SwapMemory memory;
  using Kind = QVSwapCompressedMemoryAllocator::ResourceKind;
  const Handle first = memory.Make(), second = memory.Make();
  auto held = memory.allocator->AcquireThreadResource(Kind::kCompression, first);
  const auto other = memory.allocator->AcquireThreadResource(Kind::kCompression, second);
  EXPECT_NE(held, other) << "a held resource is not shared";
  const auto* previous = held.get();
  // While another holder still has it, the block gets a free resource instead of waiting.
  const auto whileBusy = memory.allocator->AcquireThreadResource(Kind::kCompression, first);
  EXPECT_NE(previous, whileBusy.get());
  held.reset();
  EXPECT_EQ(previous, memory.allocator->AcquireThreadResource(Kind::kCompression, first).get());
}

TEST(QVSwapCompressedMemoryBlockTest, SetupEdgesAndTheCountedInstance) {
  SwapMemory memory(0);
  EXPECT_EQ(1, memory.allocator->GetRawAllocator()->GetContainer().GetStripeCount());
  EXPECT_GE(GetSwapMemoryLimit(memory.allocator), kBudget);
  const int64_t used = GetUsedVirtualMemory();
  const auto fresh = QVSwapCompressedMemoryAllocator::Create(1 << 20);
  fresh->Setup(1, {}, 1 << 20, 1 << 30, QVString("x"), 1, 1);
  EXPECT_GE(GetSwapMemoryLimit(fresh), used) << "never below what is in use";

  EXPECT_FALSE(GetSwapMemoryAllocator());
  ASSERT_EQ(1, InitializeSwapMemory());
  const auto instance = GetSwapMemoryAllocator();
  ASSERT_TRUE(instance);
  EXPECT_EQ(1, InitializeSwapMemory());
  EXPECT_EQ(instance, GetSwapMemoryAllocator());
  TerminateSwapMemory();
  EXPECT_EQ(instance, GetSwapMemoryAllocator());
  TerminateSwapMemory();
  EXPECT_FALSE(GetSwapMemoryAllocator());
}

TEST(QVSwapCompressedMemoryBlockStressTest, EightThreadsLockWriteCompressAndEvict) {
  SwapMemory memory(8);
  constexpr int kThreads = 8;
  constexpr int kBlocksPerThread = 12;
  constexpr int kRounds = 150;
  std::atomic<int> damaged{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<uint32_t>(t));
      std::vector<Handle> blocks;
      std::vector<uint32_t> seeds;
      for (int i = 0; i < kBlocksPerThread; ++i) {
        blocks.push_back(memory.Make());
        seeds.push_back(static_cast<uint32_t>(t * 1000 + i));
        Write(blocks.back(), TileBytes(seeds.back()));
      }
      for (int round = 0; round < kRounds; ++round) {
        const size_t i = random() % blocks.size();
        switch (random() % 3) {
          case 0:
            seeds[i] += kThreads * 1000;
            Write(blocks[i], TileBytes(seeds[i]));
            break;
          case 1:
            blocks[i]->Compress(true);
            break;
          default:
            if (!Holds(blocks[i], TileBytes(seeds[i]))) ++damaged;
        }
      }
      for (size_t i = 0; i < blocks.size(); ++i) {
        if (!Holds(blocks[i], TileBytes(seeds[i]))) ++damaged;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(0, damaged.load());
  EXPECT_GT(memory.allocator->GetRawAllocator()->GetStatistics().evictions, 0);
}

}  // namespace
}  // namespace Quivane
