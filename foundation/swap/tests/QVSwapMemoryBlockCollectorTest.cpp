#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/swap/QVSwapBlockList.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/tests/TestSwapFile.h"

namespace Quivane {
namespace {

using Block = QVSwapMemoryBlock;

// A collector with its chunk, not owned by any allocator.
struct ResidentCollector {
  explicit ResidentCollector(uint32_t blockSize, uint32_t count) : collector({}, blockSize, count) {
    SMemoryHolder memory;
    QVAllocator::AllocateVirtualMemory(memory, QVAllocator::GetShared(),
                                       static_cast<int32_t>(blockSize * count));
    std::memset(memory.base, 0xEE, memory.size);  // stale bytes of an earlier user
    collector.AdoptMemory(memory);
  }
  ~ResidentCollector() {
    SMemoryHolder memory = collector.TakeMemory();
    QVAllocator::ReleaseVirtualMemory(memory);
  }
  QVSwapMemoryBlockCollector collector;
};

TEST(QVSwapMemoryBlockCollectorTest, FreeMapHandsOutEachSlotOnceLowestFirst) {
  QVSwapMemoryBlockCollector collector({}, 24576, 53);  // two map words, 11 bits unused
  std::vector<std::shared_ptr<Block>> blocks;
  for (int i = 0; i < 53; ++i) {
    auto block = collector.AllocateSlot();
    ASSERT_TRUE(block);
    EXPECT_EQ(i, block->GetSlot());
    EXPECT_EQ(&collector, block->GetCollector());
    blocks.push_back(block);
  }
  EXPECT_FALSE(collector.AllocateSlot()) << "the bits past slot 52 are never handed out";
  EXPECT_FALSE(collector.HasFreeSlot());

  collector.FreeSlot(blocks[40].get());
  collector.FreeSlot(blocks[7].get());
  EXPECT_EQ(nullptr, blocks[7]->GetCollector());
  EXPECT_EQ(Block::kNoSlot, blocks[7]->GetSlot());
  EXPECT_EQ(2u, collector.GetFreeCount());
  EXPECT_EQ(7, collector.AllocateSlot()->GetSlot());
  EXPECT_EQ(40, collector.AllocateSlot()->GetSlot());
  EXPECT_FALSE(collector.AllocateSlot());
}

TEST(QVSwapMemoryBlockCollectorTest, FirstLockReadsZerosAndSetsFlags) {
  ResidentCollector resident(8192, 4);
  auto& collector = resident.collector;
  auto reader = collector.AllocateSlot();
  auto writer = collector.AllocateSlot();

  uint8_t* bytes = collector.LockSlot(reader.get(), true);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(std::vector<uint8_t>(8192, 0), std::vector<uint8_t>(bytes, bytes + 8192));
  // The zeros are new content compared with the swap file, so they count as modified.
  EXPECT_EQ(Block::kValid | Block::kModified, reader->GetFlags());
  EXPECT_TRUE(collector.HasLockedSlot());
  EXPECT_EQ(1u, collector.UnlockSlot(reader.get()));
  EXPECT_FALSE(collector.HasLockedSlot());

  uint8_t* written = collector.LockSlot(writer.get(), false);
  EXPECT_EQ(bytes + 8192, written);
  written[0] = 42;
  collector.UnlockSlot(writer.get());
  reader->ClearFlags(Block::kModified);
  collector.LockSlot(reader.get(), true);
  EXPECT_EQ(Block::kValid, reader->GetFlags()) << "a read lock of valid bytes changes nothing";
  EXPECT_EQ(0, bytes[0]);
  EXPECT_EQ(42, written[0]);
  collector.UnlockSlot(reader.get());
  EXPECT_EQ(0u, collector.UnlockSlot(reader.get())) << "an extra unlock never underflows";
}

TEST(QVSwapMemoryBlockCollectorTest, FileTransferMovesOnlyWhatTheFlagsSay) {
  TestSwapFile file;
  ResidentCollector resident(8192, 3);
  auto& collector = resident.collector;
  file.AssignExtent(&collector);
  auto a = collector.AllocateSlot();
  auto b = collector.AllocateSlot();
  auto neverLocked = collector.AllocateSlot();
  std::memset(collector.LockSlot(a.get(), false), 0xA1, 8192);
  std::memset(collector.LockSlot(b.get(), false), 0xB2, 8192);
  collector.UnlockSlot(a.get());
  collector.UnlockSlot(b.get());

  file.WriteCollector(&collector);
  for (const auto& block : {a, b, neverLocked}) {
    EXPECT_FALSE(block->HasFlags(Block::kModified));
    EXPECT_TRUE(block->HasFlags(Block::kSwappedOut));
  }
  EXPECT_FALSE(neverLocked->HasFlags(Block::kValid));

  // The chunk is reused by someone else, then the collector reads its blocks back.
  std::memset(collector.GetSlotAddress(a.get()), 0, 3 * 8192);
  file.ReadCollector(&collector);
  EXPECT_EQ(0xA1, collector.GetSlotAddress(a.get())[8191]);
  EXPECT_EQ(0xB2, collector.GetSlotAddress(b.get())[0]);
  EXPECT_EQ(0, collector.GetSlotAddress(neverLocked.get())[0]) << "invalid blocks are not read";
  for (const auto& block : {a, b, neverLocked}) {
    EXPECT_FALSE(block->HasFlags(Block::kSwappedOut));
  }
}

TEST(QVSwapMemoryBlockCollectorTest, FailedReadLeavesZerosThatAreKept) {
  ResidentCollector resident(8192, 2);
  auto& collector = resident.collector;
  auto block = collector.AllocateSlot();
  std::memset(collector.LockSlot(block.get(), false), 0x77, 8192);
  collector.UnlockSlot(block.get());
  block->ClearFlags(Block::kModified);

  collector.ClearAfterFailedRead();
  EXPECT_EQ(0, collector.GetSlotAddress(block.get())[100]);
  EXPECT_TRUE(block->HasFlags(Block::kModified | Block::kValid));
}

TEST(QVSwapBlockListTest, AppendAndRemoveKeepTheLinksConsistent) {
  QVSwapBlockList list;
  auto* a = new QVSwapMemoryBlockCollector({}, 8192, 1);
  auto* b = new QVSwapMemoryBlockCollector({}, 8192, 1);
  auto* c = new QVSwapMemoryBlockCollector({}, 8192, 1);
  list.Append(nullptr);
  EXPECT_TRUE(list.IsEmpty());
  list.Append(a);
  list.Append(b);
  list.Append(c);
  EXPECT_EQ(a, list.GetFirst());
  EXPECT_EQ(c, list.GetLast());

  QVSwapMemoryBlockCollector* middle = b;
  list.Remove(middle, true);
  EXPECT_EQ(nullptr, middle) << "destroying clears the caller's pointer";
  EXPECT_EQ(c, a->Next());
  EXPECT_EQ(a, c->Previous());

  list.Remove(a, false);
  EXPECT_EQ(c, list.GetFirst());
  EXPECT_EQ(nullptr, c->Previous());
  list.Remove(c, true);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(nullptr, list.GetLast());
  delete a;
}

}  // namespace
}  // namespace Quivane
