#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/CriticalSectionTryGuard.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/QVNativeCriticalSection.h"
#include "foundation/SpinLockGuard.h"

using namespace Quivane;

namespace {

// Whether another thread could enter the section right now (it leaves again at once).
bool FreeForOtherThread(QVCriticalSection& section) {
  return std::async(std::launch::async,
                    [&section] {
                      const bool entered = section.TryEnter();
                      if (entered) section.Leave();
                      return entered;
                    })
      .get();
}

template <typename Lock>
int CountUnderLock(Lock lockedIncrement) {
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) lockedIncrement(counter);
    });
  }
  for (auto& thread : threads) thread.join();
  return counter;
}

}  // namespace

TEST(QVCriticalSection, OwnerReentersAndOthersWaitUntilEveryEntryIsLeft) {
  QVCriticalSection section;
  EXPECT_TRUE(FreeForOtherThread(section));
  section.Enter();
  section.Enter();
  EXPECT_TRUE(section.TryEnter());
  EXPECT_FALSE(FreeForOtherThread(section));
  section.Leave();
  section.Leave();
  EXPECT_FALSE(FreeForOtherThread(section));
  section.Leave();
  EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(QVCriticalSection, EnterBlocksUntilTheOwnerLeaves) {
  QVCriticalSection section;
  section.Enter();
  std::promise<void> entered;
  std::thread waiter([&] {
    section.Enter();
    entered.set_value();
    section.Leave();
  });
  auto done = entered.get_future();
  EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  section.Leave();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  waiter.join();
}

TEST(QVCriticalSection, GuardedIncrementsFromManyThreadsAreNotLost) {
  QVCriticalSection section;
  EXPECT_EQ(CountUnderLock([&section](int& counter) {
              QVAutoCriticalSection guard(&section);
              ++counter;
            }),
            40000);
}

TEST(QVAutoCriticalSection, ExceptionLeavesTheSectionFree) {
  QVCriticalSection section;
  try {
    QVAutoCriticalSection guard(&section);
    EXPECT_FALSE(FreeForOtherThread(section));
    throw std::runtime_error("abandon the block");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(QVAutoCriticalSection, NestedGuardsFreeTheSectionOnlyAfterBoth) {
  QVCriticalSection section;
  {
    QVAutoCriticalSection outer(&section);
    {
      QVAutoCriticalSection inner(&section);
      EXPECT_FALSE(FreeForOtherThread(section));
    }
    EXPECT_FALSE(FreeForOtherThread(section));
  }
  EXPECT_TRUE(FreeForOtherThread(section));
  QVAutoCriticalSection nothing(nullptr);
}

TEST(CriticalSectionTryGuard, EntersOrGivesUpAsAsked) {
  struct Case {
    bool heldElsewhere;
    bool tryOnly;
    bool expectHeld;
  };
  const Case cases[] = {
      {false, false, true},
      {false, true, true},
      {true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heldElsewhere << c.tryOnly);
    QVCriticalSection section;
    std::promise<void> holding;
    std::promise<void> finish;
    std::thread holder;
    if (c.heldElsewhere) {
      holder = std::thread([&] {
        section.Enter();
        holding.set_value();
        finish.get_future().wait();
        section.Leave();
      });
      holding.get_future().wait();
    }
    {
      CriticalSectionTryGuard guard(&section, c.tryOnly);
      EXPECT_EQ(guard.IsHeld(), c.expectHeld);
      if (c.expectHeld) {
        EXPECT_FALSE(FreeForOtherThread(section));
      }
    }
    if (c.heldElsewhere) {
      EXPECT_FALSE(FreeForOtherThread(section));
      finish.set_value();
      holder.join();
    }
    EXPECT_TRUE(FreeForOtherThread(section));
  }
}

TEST(CriticalSectionTryGuard, ReleaseLeavesOnceAndNullGivesAnEmptyGuard) {
  QVCriticalSection section;
  section.Enter();
  CriticalSectionTryGuard guard(&section, true);
  ASSERT_TRUE(guard.IsHeld());
  guard.Release();
  EXPECT_FALSE(guard.IsHeld());
  guard.Release();
  EXPECT_FALSE(FreeForOtherThread(section));
  section.Leave();
  EXPECT_TRUE(FreeForOtherThread(section));

  CriticalSectionTryGuard empty(nullptr, false);
  EXPECT_FALSE(empty.IsHeld());
}

TEST(CriticalSectionTryGuard, HandOverMovesTheDutyToLeave) {
  QVCriticalSection section;
  std::optional<CriticalSectionTryGuard> giver(std::in_place, &section, false);
  CriticalSectionTryGuard receiver(std::move(*giver));
  EXPECT_FALSE(giver->IsHeld());
  EXPECT_TRUE(receiver.IsHeld());
  giver.reset();
  EXPECT_FALSE(FreeForOtherThread(section));
  receiver.Release();
  EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(CriticalSectionTryGuard, HandOverIntoAHoldingGuardLeavesItsOldSection) {
  QVCriticalSection first;
  QVCriticalSection second;
  CriticalSectionTryGuard keeper(&first, false);
  {
    CriticalSectionTryGuard giver(&second, false);
    keeper = std::move(giver);
  }
  EXPECT_TRUE(FreeForOtherThread(first));
  EXPECT_FALSE(FreeForOtherThread(second));
  keeper.Release();
  EXPECT_TRUE(FreeForOtherThread(second));
}

TEST(SpinLockGuard, AttemptsAsAskedAndFreesOnlyWhatItTook) {
  struct Case {
    int32_t initial;
    int mode;  // 0 wait, 1 try flag, 2 counted
    int32_t attempts;
    bool expectHeld;
  };
  const Case cases[] = {
      {0, 0, 0, true},    {0, 1, 0, true},     {1, 1, 0, false}, {0, 2, 1, true},
      {0, 2, 4000, true}, {1, 2, 4000, false}, {0, 2, 0, false}, {0, 2, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << " " << c.mode << " " << c.attempts);
    SpinLockWord word{c.initial};
    {
      std::optional<SpinLockGuard> guard;
      if (c.mode == 0) guard.emplace(word);
      if (c.mode == 1) guard.emplace(word, true);
      if (c.mode == 2) guard.emplace(word, c.attempts);
      EXPECT_EQ(guard->IsHeld(), c.expectHeld);
      EXPECT_EQ(word.load(), c.expectHeld ? 1 : c.initial);
    }
    EXPECT_EQ(word.load(), c.expectHeld ? 0 : c.initial);
  }
}

TEST(SpinLockGuard, EarlyReleaseFreesTheWordOnce) {
  SpinLockWord word{0};
  SpinLockGuard guard(word);
  guard.Release();
  EXPECT_FALSE(guard.IsHeld());
  EXPECT_EQ(word.load(), 0);
  SpinLockGuard other(word, true);
  guard.Release();
  EXPECT_EQ(word.load(), 1);
}

TEST(SpinLockGuard, WaitingGuardGetsTheLockOnceItIsFreed) {
  SpinLockWord word{1};
  std::promise<bool> result;
  std::thread waiter([&] {
    SpinLockGuard guard(word);
    result.set_value(guard.IsHeld());
  });
  auto held = result.get_future();
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  word.store(0);
  EXPECT_TRUE(held.get());
  waiter.join();
  EXPECT_EQ(word.load(), 0);
}

TEST(SpinLockGuard, GuardedIncrementsFromManyThreadsAreNotLost) {
  SpinLockWord word{0};
  EXPECT_EQ(CountUnderLock([&word](int& counter) {
              SpinLockGuard guard(word);
              ++counter;
            }),
            40000);
  EXPECT_EQ(word.load(), 0);
}

TEST(AtomicCounters, ReturnTheNewValueAndLoseNoStep) {
  std::atomic<int32_t> counter{0};
  EXPECT_EQ(AtomicIncrement(&counter), 1);
  EXPECT_EQ(AtomicDecrement(&counter), 0);
  EXPECT_EQ(AtomicDecrement(&counter), -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < 10000; ++i) AtomicIncrement(&counter);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter.load(), 79999);
}

TEST(QVNativeCriticalSection, NullRecordIsIgnoredAndRecordsAreRecursive) {
  QVNativeCriticalSection::Enter(nullptr);
  QVNativeCriticalSection::Leave(nullptr);
  QVNativeCriticalSection::Delete(nullptr);
  QVNativeCriticalSection* section = QVNativeCriticalSection::Create();
  QVNativeCriticalSection::Enter(section);
  QVNativeCriticalSection::Enter(section);
  QVNativeCriticalSection::Leave(section);
  const bool freeElsewhere = std::async(std::launch::async, [section] {
                               const bool entered = section->mutex.try_lock();
                               if (entered) section->mutex.unlock();
                               return entered;
                             }).get();
  EXPECT_FALSE(freeElsewhere);
  QVNativeCriticalSection::Leave(section);
  QVNativeCriticalSection::Delete(section);
}
