#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/QVAllocException.h"
#include "foundation/QVAllocator.h"
#include "foundation/QVSTLHeapAllocator.h"
#include "foundation/SMemoryStatus.h"

using namespace Quivane;

namespace {

int32_t HeaderField(const void* block, int offset) {
  int32_t value = 0;
  std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof(value));
  return value;
}

}  // namespace

TEST(QVAllocator, HeapBlocksAreCountedWithTheirHeaderAndUncountedWhenFreed) {
  auto allocator = std::make_shared<QVAllocator>();
  for (int32_t size : {0, 1, 100, 4096, 1 << 20}) {
    SCOPED_TRACE(size);
    void* block = QVAllocator::HeapAllocate(allocator, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(allocator->GetHeapBytes(), size + 32);
    EXPECT_EQ(allocator->GetVirtualBytes(), 0);
    EXPECT_EQ(QVAllocator::GetBlockSize(block), size);
    EXPECT_EQ(HeaderField(block, -16), 1);
    EXPECT_EQ(HeaderField(block, -12), size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    std::memset(block, 0xAB, static_cast<size_t>(size));
    QVAllocator::Free(block);
    EXPECT_EQ(allocator->GetHeapBytes(), 0);
  }
}

TEST(QVAllocator, VirtualBlocksStartThirtyTwoBytesIntoAPage) {
  auto allocator = std::make_shared<QVAllocator>();
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (int32_t size : {0, 100, 65536, 3 * 1024 * 1024}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<unsigned char*>(QVAllocator::VirtualAllocate(allocator, size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % page, 32u);
    EXPECT_EQ(allocator->GetVirtualBytes(), size + 32);
    EXPECT_EQ(allocator->GetHeapBytes(), 0);
    EXPECT_EQ(HeaderField(block, -16), 0);
    EXPECT_EQ(QVAllocator::GetBlockSize(block), size);
    if (size > 0) {
      block[0] = 1;
      block[size - 1] = 2;
      EXPECT_EQ(block[0] + block[size - 1], 3);
    }
    QVAllocator::Free(block);
    EXPECT_EQ(allocator->GetVirtualBytes(), 0);
  }
}

TEST(QVAllocator, NullBlockIsIgnored) {
  auto allocator = QVAllocator::GetShared();
  ASSERT_NE(allocator, nullptr);
  const int64_t heap = allocator->GetHeapBytes();
  QVAllocator::Free(nullptr);
  EXPECT_EQ(QVAllocator::GetBlockSize(nullptr), 0);
  EXPECT_EQ(allocator->GetHeapBytes(), heap);
}

TEST(QVAllocator, NegativeSizesRaiseOutOfMemoryAndCountNothing) {
  auto allocator = std::make_shared<QVAllocator>();
  using AllocateFn = void* (*)(const std::shared_ptr<QVAllocator>&, int32_t);
  for (AllocateFn allocate :
       {AllocateFn{&QVAllocator::HeapAllocate}, AllocateFn{&QVAllocator::VirtualAllocate}}) {
    for (int32_t size : {-1, -32, INT32_MIN}) {
      try {
        allocate(allocator, size);
        ADD_FAILURE() << "no exception for size " << size;
      } catch (const QVAllocException& e) {
        EXPECT_EQ(e.GetCode(), 400);
      }
    }
  }
  EXPECT_EQ(allocator->GetHeapBytes(), 0);
  EXPECT_EQ(allocator->GetVirtualBytes(), 0);
}

TEST(QVAllocator, AllocationExceptionIsAFrameworkException) {
  try {
    ThrowQVAllocException(500, 1 << 20);
    FAIL() << "nothing thrown";
  } catch (const QVException& e) {
    EXPECT_NE(dynamic_cast<const QVAllocException*>(&e), nullptr);
    EXPECT_EQ(e.GetCode(), 500);
    EXPECT_STREQ(e.what(), "Error : 500\n(0):\n");
  }
}

TEST(QVAllocator, BlocksWithoutAllocatorAreUncounted) {
  void* heap = QVAllocator::HeapAllocate(nullptr, 10);
  void* virt = QVAllocator::VirtualAllocate(nullptr, 10);
  EXPECT_EQ(QVAllocator::GetBlockSize(heap), 10);
  EXPECT_EQ(QVAllocator::GetBlockSize(virt), 10);
  QVAllocator::Free(heap);
  QVAllocator::Free(virt);
}

TEST(QVAllocator, ABlockKeepsItsAllocatorAliveUntilFreed) {
  auto allocator = std::make_shared<QVAllocator>();
  std::weak_ptr<QVAllocator> watch = allocator;
  void* heap = QVAllocator::HeapAllocate(allocator, 8);
  void* virt = QVAllocator::VirtualAllocate(allocator, 8);
  allocator.reset();
  ASSERT_FALSE(watch.expired());
  QVAllocator::Free(heap);
  if (auto alive = watch.lock()) {
    EXPECT_EQ(alive->GetHeapBytes(), 0);
    EXPECT_EQ(alive->GetVirtualBytes(), 40);
  } else {
    FAIL() << "allocator destroyed while a block still refers to it";
  }
  QVAllocator::Free(virt);
  EXPECT_TRUE(watch.expired());
}

TEST(QVAllocator, StaticUsersCreateTheSharedAllocatorOnce) {
  auto before = QVAllocator::GetShared();
  ASSERT_NE(before, nullptr);
  QVAllocator::Initialize();
  QVAllocator::Terminate();
  EXPECT_EQ(QVAllocator::GetShared(), before);
}

// Release and shutdown change process-wide state for good, so they run in a child.
TEST(QVAllocatorDeathTest, ReleasedSlotLeavesOutstandingBlocksCounted) {
  EXPECT_EXIT(
      {
        auto shared = QVAllocator::GetShared();
        std::weak_ptr<QVAllocator> watch = shared;
        void* block = QVAllocator::HeapAllocate(shared, 100);
        const int64_t counted = shared ? shared->GetHeapBytes() : 0;
        shared.reset();
        QVAllocator::Release();
        bool ok = QVAllocator::GetShared() == nullptr && !watch.expired();
        QVAllocator::Free(block);
        ok = ok && watch.expired() && counted >= 132;
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(QVAllocatorDeathTest, AfterShutdownNewBlocksAreUncountedAndOldOnesStillSubtract) {
  EXPECT_EXIT(
      {
        auto allocator = QVAllocator::GetShared();
        const int64_t start = allocator->GetHeapBytes();
        void* early = QVAllocator::HeapAllocate(QVAllocator::GetShared(), 50);
        QVAllocator::BeginShutdown();
        bool ok = QVAllocator::GetShared() == nullptr;
        void* late = QVAllocator::HeapAllocate(QVAllocator::GetShared(), 70);
        ok = ok && allocator->GetHeapBytes() == start + 82;
        QVAllocator::Free(early);
        QVAllocator::Free(late);
        ok = ok && allocator->GetHeapBytes() == start;
        QVAllocator::Initialize();
        ok = ok && QVAllocator::GetShared() == nullptr;
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(QVAllocator, VirtualMemoryHolderIsCountedWithoutHeader) {
  auto allocator = std::make_shared<QVAllocator>();
  SMemoryHolder holder;
  QVAllocator::AllocateVirtualMemory(holder, allocator, 1 << 20);
  ASSERT_FALSE(holder.IsEmpty());
  EXPECT_EQ(holder.size, 1 << 20);
  EXPECT_EQ(holder.allocator, allocator);
  EXPECT_EQ(allocator->GetVirtualBytes(), 1 << 20);
  static_cast<char*>(holder.base)[(1 << 20) - 1] = 7;
  QVAllocator::ReleaseVirtualMemory(holder);
  EXPECT_TRUE(holder.IsEmpty());
  EXPECT_EQ(holder.size, 0);
  EXPECT_EQ(holder.allocator, nullptr);
  EXPECT_EQ(allocator->GetVirtualBytes(), 0);
  QVAllocator::ReleaseVirtualMemory(holder);
  EXPECT_EQ(allocator->GetVirtualBytes(), 0);
}

TEST(QVAllocator, VirtualMemoryHolderRejectsSizesWithoutPages) {
  auto allocator = std::make_shared<QVAllocator>();
  for (int32_t size : {0, -1, INT32_MIN}) {
    SMemoryHolder holder;
    try {
      QVAllocator::AllocateVirtualMemory(holder, allocator, size);
      ADD_FAILURE() << "no exception for size " << size;
    } catch (const QVAllocException& e) {
      EXPECT_EQ(e.GetCode(), 400);
    }
    EXPECT_TRUE(holder.IsEmpty());
  }
  EXPECT_EQ(allocator->GetVirtualBytes(), 0);
}

TEST(QVAllocator, CountersStayExactUnderConcurrentUse) {
  auto allocator = std::make_shared<QVAllocator>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&allocator, t] {
      for (int i = 0; i < 2000; ++i) {
        void* block = (i % 8 == 0) ? QVAllocator::VirtualAllocate(allocator, i)
                                   : QVAllocator::HeapAllocate(allocator, i + t);
        QVAllocator::Free(block);
      }
    });
  }
  void* kept = QVAllocator::HeapAllocate(allocator, 5);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(allocator->GetHeapBytes(), 37);
  EXPECT_EQ(allocator->GetVirtualBytes(), 0);
  QVAllocator::Free(kept);
}

TEST(QVSTLHeapAllocator, ContainersDrawCountedBlocksFromTheSharedAllocator) {
  auto allocator = QVAllocator::GetShared();
  const int64_t start = allocator->GetHeapBytes();
  {
    std::vector<int32_t, QVSTLHeapAllocator<int32_t>> values;
    values.reserve(100);
    EXPECT_EQ(allocator->GetHeapBytes(), start + 100 * 4 + 32);
    EXPECT_EQ(QVAllocator::GetBlockSize(values.data()), 400);
    std::map<int, int, std::less<int>, QVSTLHeapAllocator<std::pair<const int, int>>> nodes;
    nodes[1] = 2;
    nodes[3] = 4;
    EXPECT_GT(allocator->GetHeapBytes(), start + 432 + 64);
  }
  EXPECT_EQ(allocator->GetHeapBytes(), start);
}

TEST(QVSTLHeapAllocator, CountsBeyondThirtyTwoBitBlocksAreRefused) {
  std::vector<int64_t, QVSTLHeapAllocator<int64_t>> values;
  EXPECT_EQ(values.get_allocator().max_size(), static_cast<size_t>(INT32_MAX) / 8);
  EXPECT_THROW(values.reserve(static_cast<size_t>(INT32_MAX) / 8 + 1), std::length_error);
  QVSTLHeapAllocator<int64_t> raw;
  EXPECT_THROW(raw.allocate(static_cast<size_t>(INT32_MAX)), std::bad_array_new_length);
}

TEST(GetMemoryStatus, ReportsConsistentFiguresThatFollowMappings) {
  SMemoryStatus before;
  GetMemoryStatus(before);
  EXPECT_GT(before.totalPhysical, 0u);
  EXPECT_LE(before.availablePhysical, before.totalPhysical);
  EXPECT_GE(before.memoryLoad, 0);
  EXPECT_LE(before.memoryLoad, 100);
  EXPECT_LE(before.availableVirtual, before.totalVirtual);
  EXPECT_EQ(before.usedVirtualMiB,
            static_cast<int32_t>((before.totalVirtual - before.availableVirtual) >> 20));

  SMemoryHolder holder;
  QVAllocator::AllocateVirtualMemory(holder, nullptr, 256 << 20);
  SMemoryStatus during;
  GetMemoryStatus(during);
  QVAllocator::ReleaseVirtualMemory(holder);
  EXPECT_GE(during.usedVirtualMiB - before.usedVirtualMiB, 255);
  EXPECT_EQ(during.totalVirtual, before.totalVirtual);
}
