#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "foundation/QVAllocException.h"
#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryBlockCollectorContainer.h"
#include "foundation/swap/QVSwapMemoryBlockLock.h"
#include "foundation/swap/QVSwapMemoryStatus.h"
#include "foundation/swap/QVSwapVirtualMemoryPool.h"
#include "foundation/swap/tests/TestSwapFile.h"

namespace Quivane {
namespace {

using Handle = QVSwapAllocator::BlockHandle;
constexpr int32_t kChunk = 65536;
constexpr int64_t kNeverWithin = 0;  // no process uses less address space than this

void Fill(QVSwapAllocator& allocator, const Handle& handle, uint8_t value) {
  QVSwapMemoryBlockLock lock(allocator, handle, false);
  ASSERT_NE(nullptr, lock.Get());
  std::memset(lock.Get(), value, handle->GetCollector()->GetBlockSize());
}

// True when every byte of the block holds `value`.
bool Holds(QVSwapAllocator& allocator, const Handle& handle, uint8_t value) {
  QVSwapMemoryBlockLock lock(allocator, handle, true);
  const uint32_t size = handle->GetCollector()->GetBlockSize();
  for (uint32_t i = 0; i < size; ++i) {
    if (lock.Get()[i] != value) return false;
  }
  return true;
}

void LockAndUnlock(QVSwapAllocator& allocator, const Handle& handle, uint64_t times) {
  for (uint64_t i = 0; i < times; ++i) {
    ASSERT_NE(nullptr, allocator.LockBlock(handle, true));
    allocator.UnlockBlock(handle);
  }
}

// An allocator with a swap file from the test maker, evicting as soon as it holds
// `budgetChunks` chunks.
struct SwappingAllocator {
  explicit SwappingAllocator(int32_t budgetChunks, int32_t stripes = 1)
      : allocator(
            QVSwapAllocator::Create(kChunk, int64_t{budgetChunks} * kChunk, QVSwapAllocator::kRawKind)) {
    EXPECT_EQ(
        1, allocator->ConfigureRaw(kNeverWithin, {}, 1 << 20, 1 << 30, QVString("swap"), stripes, nullptr));
    file = creator.file;
  }
  ScopedTestSwapFileCreator creator;
  std::shared_ptr<QVSwapAllocator> allocator;
  std::shared_ptr<TestSwapFile> file;
};

TEST(QVSwapAllocatorTest, SizeClassesAndCollectorCapacity) {
  struct Case {
    int32_t size;
    uint32_t blockSize;
    uint32_t blockCount;
  };
  const Case cases[] = {{1, 8192, 160},    {0, 8192, 160},     {8192, 8192, 160},
                        {8193, 16384, 80}, {24576, 24576, 53}, {1310720, 1310720, 1}};
  for (const auto& c : cases) {
    auto allocator = QVSwapAllocator::Create(1310720, 16777216, QVSwapAllocator::kRawKind);
    Handle handle;
    allocator->Allocate(handle, c.size);
    ASSERT_TRUE(handle) << c.size;
    EXPECT_EQ(c.blockSize, handle->GetCollector()->GetBlockSize()) << c.size;
    EXPECT_EQ(c.blockCount, handle->GetCollector()->GetBlockCount()) << c.size;
  }
  auto allocator = QVSwapAllocator::Create(1310720, 16777216, QVSwapAllocator::kRawKind);
  Handle tooLarge;
  try {
    allocator->Allocate(tooLarge, 1310721);
    FAIL() << "a block larger than a chunk was made";
  } catch (const QVException& error) {
    EXPECT_EQ(2, error.GetCode());
  }
}

TEST(QVSwapAllocatorTest, CollectorsGrowLazilyAndFillBeforeANewOneIsMade) {
  auto allocator = QVSwapAllocator::Create(kChunk, 1 << 30, QVSwapAllocator::kRawKind);
  std::vector<Handle> handles(9);
  for (auto& handle : handles) allocator->Allocate(handle, 8192);
  EXPECT_EQ(handles[0]->GetCollector(), handles[7]->GetCollector());
  EXPECT_NE(handles[0]->GetCollector(), handles[8]->GetCollector());
  EXPECT_EQ(2, allocator->GetContainer().GetCollectorCount());
  EXPECT_EQ(0, allocator->GetBytesInUse()) << "no memory before the first lock";

  Handle kept = handles[0];
  allocator->Allocate(kept, 8192);
  EXPECT_EQ(handles[0], kept) << "a handle that holds a block is left alone";
  kept.reset();

  EXPECT_TRUE(Holds(*allocator, handles[3], 0));
  EXPECT_EQ(kChunk, allocator->GetBytesInUse());
  EXPECT_EQ(1u, allocator->GetContainer().GetResidentCollectors().size());

  // Freeing every block of the resident collector gives its chunk back.
  for (int i = 0; i < 8; ++i) handles[i].reset();
  EXPECT_EQ(0, allocator->GetBytesInUse());
  EXPECT_EQ(1, allocator->GetContainer().GetCollectorCount());
}

// Threads add their locks to the shared clock in batches; each run below is a fresh thread,
// so it starts with no locks left unadded.
TEST(QVSwapAllocatorTest, LastUseCountsEveryLockOfAThreadAcrossClockBatches) {
  auto allocator = QVSwapAllocator::Create(kChunk, 1 << 30, QVSwapAllocator::kRawKind);
  std::vector<Handle> handles(2);
  for (auto& handle : handles) allocator->Allocate(handle, kChunk);  // two collectors
  constexpr uint64_t kLocks = 1000;
  std::thread([&] {
    LockAndUnlock(*allocator, handles[0], 1);
    LockAndUnlock(*allocator, handles[1], kLocks);
  }).join();
  EXPECT_EQ(1u, handles[0]->GetCollector()->GetLastUse());
  EXPECT_EQ(kLocks + 1, handles[1]->GetCollector()->GetLastUse());
  EXPECT_EQ(kLocks + 1 - (kLocks + 1) % QVSwapAllocator::kClockBatch, allocator->GetLockClock());

  // Concurrent threads lose no tick: each adds its full batches.
  std::vector<std::thread> threads;
  for (const auto& handle : handles) {
    threads.emplace_back([&allocator, handle] { LockAndUnlock(*allocator, handle, kLocks); });
  }
  for (auto& thread : threads) thread.join();
  const uint64_t added = 2 * (kLocks - kLocks % QVSwapAllocator::kClockBatch);
  EXPECT_EQ(kLocks + 1 - (kLocks + 1) % QVSwapAllocator::kClockBatch + added, allocator->GetLockClock());
}

TEST(QVSwapAllocatorTest, StaysWithinItsBudgetAndRestoresEvictedBlocks) {
  SwappingAllocator swapping(3, 2);
  auto& allocator = *swapping.allocator;
  std::vector<Handle> handles(40);  // ten collectors of four blocks
  for (size_t i = 0; i < handles.size(); ++i) {
    allocator.Allocate(handles[i], 16384);
    Fill(allocator, handles[i], static_cast<uint8_t>(i + 1));
    EXPECT_LE(allocator.GetBytesInUse(), 3 * kChunk);
  }
  for (size_t i = 0; i < handles.size(); ++i) {
    EXPECT_TRUE(Holds(allocator, handles[i], static_cast<uint8_t>(i + 1))) << i;
    EXPECT_LE(allocator.GetBytesInUse(), 3 * kChunk);
  }
  const auto statistics = allocator.GetStatistics();
  EXPECT_GT(statistics.evictions, 0);
  EXPECT_GT(statistics.writeOuts, 0);
  EXPECT_GT(statistics.readBacks, 0);
  EXPECT_EQ(statistics.memoryFetches, statistics.evictions + 3);

  // Freeing every block gives the chunks and the extents back.
  handles.clear();
  EXPECT_EQ(0, allocator.GetBytesInUse());
  EXPECT_EQ(0, allocator.GetContainer().GetCollectorCount());
  EXPECT_EQ(swapping.file->assigned.load(), swapping.file->released.load());
}

TEST(QVSwapAllocatorTest, UnchangedBlocksAreNotWrittenAgain) {
  SwappingAllocator swapping(1);
  auto& allocator = *swapping.allocator;
  Handle first, second;
  allocator.Allocate(first, kChunk);
  allocator.Allocate(second, kChunk);
  Fill(allocator, first, 0x11);
  Fill(allocator, second, 0x22);  // evicts the first
  EXPECT_EQ(1, swapping.file->writes.load());
  EXPECT_TRUE(Holds(allocator, first, 0x11));  // evicts the second, restores the first
  EXPECT_FALSE(first->HasFlags(QVSwapMemoryBlock::kModified));
  EXPECT_TRUE(Holds(allocator, second, 0x22));  // evicts the first again: nothing to write
  EXPECT_FALSE(first->HasFlags(QVSwapMemoryBlock::kModified));
  EXPECT_TRUE(Holds(allocator, first, 0x11));
  EXPECT_TRUE(Holds(allocator, second, 0x22));
}

TEST(QVSwapAllocatorTest, LockedCollectorsAreNeverEvicted) {
  SwappingAllocator swapping(2);
  auto& allocator = *swapping.allocator;
  Handle pinned, other, third;
  allocator.Allocate(pinned, kChunk);
  allocator.Allocate(other, kChunk);
  allocator.Allocate(third, kChunk);
  QVSwapMemoryBlockLock pin(allocator, pinned, false);  // least recently used, but locked
  std::memset(pin.Get(), 0x5A, kChunk);
  Fill(allocator, other, 1);
  Fill(allocator, third, 3);  // must evict `other`
  EXPECT_TRUE(pinned->GetCollector()->HasMemory());
  EXPECT_FALSE(other->GetCollector()->HasMemory());
  EXPECT_EQ(0x5A, pin.Get()[kChunk - 1]);
}

TEST(QVSwapAllocatorTest, HookThatReleasesEveryBlockDeletesTheVictimUnwritten) {
  SwappingAllocator swapping(1);
  auto& allocator = *swapping.allocator;
  std::vector<Handle> compressible(8);
  for (auto& handle : compressible) {
    allocator.Allocate(handle, 8192);
    Fill(allocator, handle, 7);
  }
  QVSwapMemoryBlockCollector* hooked = nullptr;
  allocator.SetEvictionHook([&](QVSwapMemoryBlockCollector* victim) {
    hooked = victim;
    EXPECT_TRUE(victim->IsBusy());
    for (auto& handle : compressible) {
      if (handle && handle->GetCollector() == victim) handle.reset();
    }
  });
  const auto* victim = compressible[0]->GetCollector();
  Handle next;
  allocator.Allocate(next, 8192 * 8);
  Fill(allocator, next, 9);
  EXPECT_EQ(victim, hooked);
  EXPECT_EQ(0, swapping.file->writes.load());
  EXPECT_EQ(1, allocator.GetContainer().GetCollectorCount());
  EXPECT_EQ(kChunk, allocator.GetBytesInUse());
  EXPECT_TRUE(Holds(allocator, next, 9));
}

TEST(QVSwapAllocatorTest, FailedWriteOutKeepsTheVictimAndItsData) {
  SwappingAllocator swapping(1);
  auto& allocator = *swapping.allocator;
  Handle kept, wanting;
  allocator.Allocate(kept, kChunk);
  allocator.Allocate(wanting, kChunk);
  Fill(allocator, kept, 0x33);
  swapping.file->failWrites = true;
  try {
    QVSwapMemoryBlockLock lock(allocator, wanting, true);
    FAIL() << "the write error did not reach the lock";
  } catch (const QVAllocException& error) {
    EXPECT_EQ(101, error.GetCode());
  }
  EXPECT_TRUE(kept->GetCollector()->HasMemory());
  EXPECT_FALSE(kept->GetCollector()->IsBusy());
  EXPECT_FALSE(wanting->GetCollector()->IsBusy());
  EXPECT_FALSE(wanting->GetCollector()->HasMemory());
  EXPECT_TRUE(Holds(allocator, kept, 0x33));
  swapping.file->failWrites = false;
  EXPECT_TRUE(Holds(allocator, wanting, 0));
  EXPECT_TRUE(Holds(allocator, kept, 0x33));
}

TEST(QVSwapAllocatorTest, FailedReadBackThrowsAndALaterLockRestoresTheData) {
  SwappingAllocator swapping(1);
  auto& allocator = *swapping.allocator;
  Handle first, second;
  allocator.Allocate(first, kChunk);
  allocator.Allocate(second, kChunk);
  Fill(allocator, first, 0x44);
  Fill(allocator, second, 0x55);  // evicts the first
  swapping.file->failReads = true;
  try {
    allocator.LockBlock(first, true);
    FAIL() << "a failed read-back must not hand out the chunk's stale bytes";
  } catch (const QVAllocException& e) {
    EXPECT_EQ(100, e.GetCode());
  }
  EXPECT_FALSE(first->GetCollector()->HasMemory());
  EXPECT_FALSE(first->GetCollector()->IsBusy());
  swapping.file->failReads = false;
  EXPECT_TRUE(Holds(allocator, first, 0x44));
  EXPECT_TRUE(Holds(allocator, second, 0x55));
}

TEST(QVSwapAllocatorTest, WithoutSwapFileEvictionNeverLosesData) {
  auto allocator = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kRawKind);
  Handle handle;
  allocator->Allocate(handle, kChunk);
  Fill(*allocator, handle, 0x66);
  SMemoryHolder holder;
  EXPECT_EQ(0, allocator->EvictWithoutHook(holder));
  EXPECT_TRUE(holder.IsEmpty());
  EXPECT_FALSE(handle->GetCollector()->IsBusy());
  EXPECT_TRUE(Holds(*allocator, handle, 0x66));
  // Past its byte limit it keeps allocating while memory can be had.
  Handle more;
  allocator->Allocate(more, kChunk);
  EXPECT_TRUE(Holds(*allocator, more, 0));
  EXPECT_EQ(2 * kChunk, allocator->GetBytesInUse());
}

TEST(QVSwapAllocatorTest, CompressedKindTakesSwapSpaceAtAllocation) {
  ScopedTestSwapFileCreator creator;
  auto raw = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kRawKind);
  auto compressed = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kCompressedKind);
  ASSERT_EQ(1, raw->ConfigureRaw(kNeverWithin, {}, 1, 1, QVString("swap"), 1, nullptr));
  ASSERT_EQ(1, compressed->ConfigureCompressed(kNeverWithin, raw->GetSwapFile(), 1, nullptr));
  Handle copy, rawBlock;
  compressed->Allocate(copy, 8192);
  raw->Allocate(rawBlock, 8192);
  EXPECT_TRUE(copy->GetCollector()->HasExtent());
  EXPECT_FALSE(rawBlock->GetCollector()->HasExtent());
}

TEST(QVSwapVirtualMemoryPoolTest, RefillsTrimsAndHandsOutChunks) {
  auto raw = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kRawKind);
  auto compressed = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kCompressedKind);
  EXPECT_FALSE(QVSwapVirtualMemoryPool::Create(5, 15, INT64_MAX, raw, 1 << 26, nullptr));
  auto pool = QVSwapVirtualMemoryPool::Create(5, 15, INT64_MAX, raw, 1 << 26, compressed);
  ASSERT_TRUE(pool);

  SMemoryHolder chunk;
  pool->GetMemory(chunk, raw.get());
  EXPECT_EQ(kChunk, chunk.size);
  EXPECT_EQ(14u, pool->GetSpareCount()) << "refilled to fifteen, one handed out";
  pool->ReturnMemory(chunk);
  EXPECT_TRUE(chunk.IsEmpty());
  EXPECT_EQ(15u, pool->GetSpareCount());

  std::vector<SMemoryHolder> extra(3);
  for (auto& holder : extra) QVAllocator::AllocateVirtualMemory(holder, QVAllocator::GetShared(), kChunk);
  for (auto& holder : extra) pool->ReturnMemory(holder);
  EXPECT_EQ(16u, pool->GetSpareCount()) << "at most sixteen stay queued";

  // Above the low bound no refill happens.
  for (int i = 0; i < 11; ++i) {
    pool->GetMemory(chunk, compressed.get());
    QVAllocator::ReleaseVirtualMemory(chunk);
  }
  EXPECT_EQ(5u, pool->GetSpareCount());
}

TEST(QVSwapVirtualMemoryPoolTest, OverTheThresholdCompressedCopiesGoFirst) {
  ScopedTestSwapFileCreator creator;
  auto raw = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kRawKind);
  auto compressed = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kCompressedKind);
  auto pool = QVSwapVirtualMemoryPool::Create(5, 15, kNeverWithin, raw, 1 << 26, compressed);
  raw->ConfigureRaw(kNeverWithin, {}, 1, 1, QVString("swap"), 1, nullptr);
  compressed->ConfigureCompressed(kNeverWithin, raw->GetSwapFile(), 1, nullptr);
  Handle copy, rawBlock;
  compressed->Allocate(copy, kChunk);
  raw->Allocate(rawBlock, kChunk);
  Fill(*compressed, copy, 0x12);
  Fill(*raw, rawBlock, 0x34);

  SMemoryHolder chunk;
  pool->AllocateFresh(chunk, raw.get());
  EXPECT_EQ(kChunk, chunk.size);
  EXPECT_EQ(1, compressed->GetStatistics().evictions);
  EXPECT_EQ(0, raw->GetStatistics().evictions) << "the raw allocator holds under 64 MiB";
  EXPECT_EQ(0, compressed->GetBytesInUse());
  QVAllocator::ReleaseVirtualMemory(chunk);

  // Nothing left to evict from the compressed side: a request of the compressed
  // allocator gets nothing, since the raw collectors are only given up for raw requests.
  pool->AllocateFresh(chunk, compressed.get());
  EXPECT_TRUE(chunk.IsEmpty());
  EXPECT_TRUE(Holds(*raw, rawBlock, 0x34));
}

// Eight threads lock, write, check and unlock their own blocks while the allocator keeps
// evicting, restoring and handing chunks through the pool.
TEST(QVSwapAllocatorStressTest, EightThreadsLockAndUnlockUnderEviction) {
  constexpr int kThreads = 8;
  constexpr int kBlocksPerThread = 6;
  constexpr int kRounds = 150;
  constexpr int32_t kBlock = 16384;
  ScopedTestSwapFileCreator creator;
  auto raw = QVSwapAllocator::Create(kChunk, 4 * kChunk, QVSwapAllocator::kRawKind);
  auto compressed = QVSwapAllocator::Create(kChunk, kChunk, QVSwapAllocator::kCompressedKind);
  // Room for a few chunks only: the rest must come from evictions.
  const int64_t threshold = GetUsedVirtualMemory() + 6 * kChunk;
  auto pool = QVSwapVirtualMemoryPool::Create(5, 15, threshold, raw, 0, compressed);
  raw->ConfigureRaw(threshold, {}, 1, 1, QVString("swap"), 4, pool);
  compressed->ConfigureCompressed(threshold, raw->GetSwapFile(), 4, pool);

  std::vector<std::vector<Handle>> handles(kThreads, std::vector<Handle>(kBlocksPerThread));
  std::vector<std::vector<uint8_t>> expected(kThreads, std::vector<uint8_t>(kBlocksPerThread));
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kBlocksPerThread; ++i) {
      raw->Allocate(handles[t][i], kBlock);
      expected[t][i] = static_cast<uint8_t>(t * kBlocksPerThread + i + 1);
      Fill(*raw, handles[t][i], expected[t][i]);
    }
  }

  std::atomic<int> wrongBytes{0};
  std::atomic<int> locked{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(t);
      for (int round = 0; round < kRounds; ++round) {
        const int index = static_cast<int>(random() % kBlocksPerThread);
        Handle& handle = handles[t][index];
        uint8_t& value = expected[t][index];
        if (round % 37 == 36) {
          handle.reset();
          raw->Allocate(handle, kBlock);
          value = 0;
        }
        try {
          QVSwapMemoryBlockLock lock(*raw, handle, false);
          if (lock.Get()[0] != value || lock.Get()[kBlock - 1] != value) ++wrongBytes;
          value = static_cast<uint8_t>(t * 16 + round % 16 + 1);
          std::memset(lock.Get(), value, kBlock);
          ++locked;
        } catch (const QVAllocException&) {
          // Every chunk may be locked by the other threads at this moment; the block
          // keeps its bytes.
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(0, wrongBytes.load());
  EXPECT_GT(locked.load(), kThreads * kRounds / 2);
  EXPECT_GT(raw->GetStatistics().evictions, 0);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kBlocksPerThread; ++i) {
      EXPECT_TRUE(Holds(*raw, handles[t][i], expected[t][i])) << t << "/" << i;
    }
  }
}

}  // namespace
}  // namespace Quivane
