#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "foundation/QVAutoCriticalSection.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryBlockCollectorContainer.h"

namespace Quivane {
namespace {

using Collector = QVSwapMemoryBlockCollector;

// Collectors made resident with a chunk each; the container deletes them at the end.
class ContainerTest : public ::testing::Test {
 protected:
  Collector* AddResident(uint32_t blockSize = 8192, uint32_t count = 4) {
    auto* collector = new Collector({}, blockSize, count);
    container.AddCollector(collector);
    SMemoryHolder memory;
    QVAllocator::AllocateVirtualMemory(memory, QVAllocator::GetShared(),
                                       static_cast<int32_t>(blockSize * count));
    collector->AdoptMemory(memory);
    container.SetResident(collector);
    return collector;
  }

  // Holds a critical section on another thread until released.
  struct ForeignHolder {
    explicit ForeignHolder(QVCriticalSection* section) {
      thread = std::thread([this, section] {
        QVAutoCriticalSection lock(section);
        entered.set_value();
        release.get_future().wait();
      });
      entered.get_future().wait();
    }
    ~ForeignHolder() {
      release.set_value();
      thread.join();
    }
    std::promise<void> entered, release;
    std::thread thread;
  };

  QVSwapMemoryBlockCollectorContainer container;
};

TEST_F(ContainerTest, StripesFollowTheSerial) {
  container.SetStripeCount(3);
  auto* a = AddResident();
  auto* b = AddResident();
  EXPECT_EQ(container.GetStripe(a), container.GetStripe(a));
  EXPECT_NE(container.GetStripe(a), container.GetStripe(b)) << "consecutive serials";
  EXPECT_EQ(b->GetSerial(), a->GetSerial() + 1);
  container.SetStripeCount(1);
  EXPECT_EQ(container.GetStripe(nullptr), container.GetStripe(a));
  EXPECT_EQ(container.GetStripe(b), container.GetStripe(a));
  container.SetStripeCount(0);
  EXPECT_EQ(1, container.GetStripeCount()) << "a container always has a stripe";
}

TEST_F(ContainerTest, SortRunsAtMostOncePerInterval) {
  struct Case {
    uint64_t first, second;
    bool sortsAgain;
  };
  const Case cases[] = {{10, 5010, false}, {10, 5011, true}};
  for (const auto& c : cases) {
    QVSwapMemoryBlockCollectorContainer fresh;
    EXPECT_TRUE(fresh.SortResidentList(c.first, 5000));
    EXPECT_EQ(c.sortsAgain, fresh.SortResidentList(c.second, 5000)) << c.second;
  }
}

TEST_F(ContainerTest, SortOrdersByBucketsOfTwoHundredTicks) {
  auto* a = AddResident();
  auto* b = AddResident();
  auto* c = AddResident();
  auto* d = AddResident();
  a->SetLastUse(900);
  b->SetLastUse(199);  // same bucket as c: list order kept
  c->SetLastUse(150);
  d->SetLastUse(200);  // next bucket after b
  ASSERT_TRUE(container.SortResidentList(1, 5000));
  EXPECT_EQ((std::vector<Collector*>{b, c, d, a}), container.GetResidentCollectors());
}

TEST_F(ContainerTest, VictimIsTheLeastRecentlyUsedIdleCollector) {
  auto* locked = AddResident();
  auto* busy = AddResident();
  auto* idle = AddResident();
  auto* later = AddResident();
  auto block = locked->AllocateSlot();
  locked->LockSlot(block.get(), true);
  busy->RaiseBusy();

  CriticalSectionTryGuard stripe(nullptr, true);
  EXPECT_EQ(idle, container.PickVictim(stripe));
  EXPECT_TRUE(idle->IsBusy());
  EXPECT_TRUE(stripe.IsHeld());
  EXPECT_FALSE(idle->GetSpinLock().load()) << "the spin lock is given back";

  // Busy from the first pick, the idle collector is passed over the next time.
  CriticalSectionTryGuard second(nullptr, true);
  EXPECT_EQ(later, container.PickVictim(second));
  locked->UnlockSlot(block.get());
}

TEST_F(ContainerTest, NoVictimWhenEveryCollectorIsLocked) {
  auto* only = AddResident();
  auto block = only->AllocateSlot();
  only->LockSlot(block.get(), false);
  CriticalSectionTryGuard stripe(nullptr, true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(nullptr, container.PickVictim(stripe));
  EXPECT_FALSE(stripe.IsHeld());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  only->UnlockSlot(block.get());
}

TEST_F(ContainerTest, CollectorsWhoseStripeIsHeldElsewhereAreSkipped) {
  container.SetStripeCount(2);
  auto* first = AddResident();
  auto* second = AddResident();
  ForeignHolder holder(container.GetStripe(first));

  CriticalSectionTryGuard stripe(nullptr, true);
  EXPECT_EQ(second, container.PickVictim(stripe));
  second->LowerBusy();
  stripe.Release();

  std::shared_ptr<QVSwapMemoryBlock> handle;
  container.FindFreeBlock(handle, 8192);
  ASSERT_TRUE(handle);
  EXPECT_EQ(second, handle->GetCollector());
}

TEST_F(ContainerTest, FreeBlocksComeFromResidentCollectorsFirst) {
  auto* waiting = new Collector({}, 16384, 2);
  container.AddCollector(waiting);
  auto* resident = AddResident(16384, 2);
  AddResident(8192, 4);

  std::vector<std::shared_ptr<QVSwapMemoryBlock>> handles(5);
  for (auto& handle : handles) container.FindFreeBlock(handle, 16384);
  EXPECT_EQ(resident, handles[0]->GetCollector());
  EXPECT_EQ(resident, handles[1]->GetCollector());
  EXPECT_EQ(waiting, handles[2]->GetCollector());
  EXPECT_EQ(waiting, handles[3]->GetCollector());
  EXPECT_FALSE(handles[4]) << "no collector of that size has a free slot";
  EXPECT_EQ(3, container.GetCollectorCount());

  // A freed slot is found again once its collector is back in the free map.
  resident->FreeSlot(handles[1].get());
  container.ReturnToFreeMap(resident, true);
  container.FindFreeBlock(handles[4], 16384);
  EXPECT_EQ(resident, handles[4]->GetCollector());
}

TEST_F(ContainerTest, ResidencyMovesCollectorsBetweenLists) {
  auto* a = AddResident();
  auto* b = AddResident();
  container.SetNonResident(a);
  EXPECT_EQ((std::vector<Collector*>{b}), container.GetResidentCollectors());
  EXPECT_EQ((std::vector<Collector*>{a}), container.GetNonResidentCollectors());
  SMemoryHolder memory = a->TakeMemory();
  QVAllocator::ReleaseVirtualMemory(memory);
  container.RemoveCollector(a, false, true);
  EXPECT_EQ(nullptr, a);
  EXPECT_EQ(1, container.GetCollectorCount());
  EXPECT_TRUE(container.GetNonResidentCollectors().empty());
}

}  // namespace
}  // namespace Quivane
