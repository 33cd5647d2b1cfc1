#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVTimer.h"
#include "appcore/QVTimerEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane {
namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kStart = 5000 * kMs;

// One firing as the callback saw it.
struct SFiring {
  int tag;
  uint32_t timerId;
  int64_t now;
  int64_t start;
  int64_t period;
  bool operator==(const SFiring&) const = default;
};

class QVTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateTimerTable();
    m_now = kStart;
    QVTimeSecond::SetClock([this] { return m_now; });
  }
  void TearDown() override {
    DestroyTimerTable();
    QVTimeSecond::SetClock(nullptr);
  }

  // A callback that records its firings under tag.
  QVTimer::Callback Recorder(int tag) {
    return [this, tag](QVEvent& event) {
      QVTimerEventParameter parameter(event);
      EXPECT_EQ(event.GetEventID(), TimerEvent.GetID());
      m_firings.push_back({tag, parameter.GetTimerID(), parameter.GetCurrentTime().GetNanoseconds(),
                           parameter.GetStartTime().GetNanoseconds(),
                           parameter.GetInterval().GetNanoseconds()});
    };
  }
  void TickAt(int64_t milliseconds) {
    m_now = kStart + milliseconds * kMs;
    EXPECT_EQ(QVTimer::RunTick(), 1u);
  }
  std::vector<int> Tags() const {
    std::vector<int> tags;
    for (const SFiring& f : m_firings) tags.push_back(f.tag);
    return tags;
  }

  int64_t m_now = 0;
  std::vector<SFiring> m_firings;
};

TEST_F(QVTimerTest, ATimerFiresAtMostOncePerTickAndCountsFromItsLastFiring) {
  QVTimer timer;
  timer.SetTimer(7, QVTimeSecond::FromMilliseconds(10), Recorder(1));
  TickAt(9);   // not due
  TickAt(10);  // due
  TickAt(15);
  TickAt(47);  // late: one firing, the next period counts from here
  TickAt(56);
  TickAt(57);
  const int64_t p = 10 * kMs;
  std::vector<SFiring> expected = {{1, 7, kStart + 10 * kMs, kStart, p},
                                   {1, 7, kStart + 47 * kMs, kStart, p},
                                   {1, 7, kStart + 57 * kMs, kStart, p}};
  EXPECT_EQ(m_firings, expected);
}

TEST_F(QVTimerTest, SettingAnIdAgainRestartsItsOnlyEntryWithTheNewCallback) {
  QVTimer timer;
  timer.SetTimer(1, QVTimeSecond::FromMilliseconds(10), Recorder(1));
  TickAt(8);
  timer.SetTimer(1, QVTimeSecond::FromMilliseconds(10), Recorder(2));
  TickAt(10);  // the first start no longer counts
  TickAt(18);
  TickAt(28);
  ASSERT_EQ(Tags(), (std::vector<int>{2, 2}));
  EXPECT_EQ(m_firings[0].start, kStart + 8 * kMs);
}

TEST_F(QVTimerTest, TwoObjectsMayUseTheSameIdWithoutInterfering) {
  auto first = std::make_unique<QVTimer>();
  QVTimer second;
  first->SetTimer(3, QVTimeSecond::FromMilliseconds(5), Recorder(1));
  second.SetTimer(3, QVTimeSecond::FromMilliseconds(5), Recorder(2));
  TickAt(5);
  first.reset();  // the destructor kills only its own timer
  TickAt(10);
  second.KillTimer(4);  // never set: nothing happens
  TickAt(15);
  EXPECT_EQ(Tags(), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(QVTimerTest, KillingDuringATickStopsTheKilledTimersAtOnce) {
  QVTimer timer;
  // Timer 1 kills itself; timer 2 kills timer 3, which is due in the same tick.
  timer.SetTimer(1, QVTimeSecond::FromMilliseconds(5), [this, &timer](QVEvent& event) {
    Recorder(1)(event);
    timer.KillTimer(1);
  });
  timer.SetTimer(2, QVTimeSecond::FromMilliseconds(5), [this, &timer](QVEvent& event) {
    Recorder(2)(event);
    timer.KillTimer(3);
  });
  timer.SetTimer(3, QVTimeSecond::FromMilliseconds(5), Recorder(3));
  TickAt(5);
  TickAt(10);
  EXPECT_EQ(Tags(), (std::vector<int>{1, 2, 2}));
}

TEST_F(QVTimerTest, TheTickRunsOnlyWhileATimerExists) {
  EXPECT_FALSE(QVTimer::IsTickRunning());
  {
    QVTimer timer;
    timer.SetTimer(1, QVTimeSecond(), Recorder(1));
    timer.SetTimer(2, QVTimeSecond(), Recorder(2));
    EXPECT_TRUE(QVTimer::IsTickRunning());
    timer.KillTimer(1);
    EXPECT_TRUE(QVTimer::IsTickRunning());
    timer.KillTimer(2);
    EXPECT_FALSE(QVTimer::IsTickRunning());
    timer.SetTimer(2, QVTimeSecond(), Recorder(2));
    EXPECT_TRUE(QVTimer::IsTickRunning());
  }
  EXPECT_FALSE(QVTimer::IsTickRunning());  // the destructor killed the last one
}

TEST_F(QVTimerTest, PeriodZeroFiresOnEveryTickAndAnEmptyCallbackNever) {
  QVTimer timer;
  timer.SetTimer(1, QVTimeSecond(), Recorder(1));
  timer.SetTimer(2, QVTimeSecond(), nullptr);
  TickAt(0);
  TickAt(0);
  TickAt(1);
  EXPECT_EQ(Tags(), (std::vector<int>{1, 1, 1}));
}

TEST_F(QVTimerTest, WithoutATableTimersNeverFireAndNoTickRuns) {
  DestroyTimerTable();
  QVTimer timer;
  timer.SetTimer(1, QVTimeSecond(), Recorder(1));
  EXPECT_FALSE(QVTimer::IsTickRunning());
  TickAt(5);
  timer.KillTimer(1);

  CreateTimerTable();
  timer.SetTimer(1, QVTimeSecond(), Recorder(1));
  EXPECT_TRUE(QVTimer::IsTickRunning());
  DestroyTimerTable();  // stops the tick; the timer is gone
  EXPECT_FALSE(QVTimer::IsTickRunning());
  TickAt(10);
  EXPECT_TRUE(m_firings.empty());
}

// The real tick: the native timer of the user-interface thread's queue runs the timers.
TEST_F(QVTimerTest, TheNativeTickDrivesTheTimersOnTheThreadQueue) {
  QVTimeSecond::SetClock(nullptr);
  QVTimer timer;
  int fired = 0;
  timer.SetTimer(9, QVTimeSecond::FromMilliseconds(2), [&fired](QVEvent&) { ++fired; });
  auto queue = Legacy::QVMessageQueue::ForCurrentThread();
  Legacy::SNativeMessage message;
  for (int i = 0; i < 10000 && fired < 3; ++i) {
    ASSERT_EQ(queue->Get(message), 1);
    Legacy::QVNativeWindowTable::Dispatch(message);
  }
  EXPECT_EQ(fired, 3);
  timer.KillTimer(9);
  EXPECT_FALSE(QVTimer::IsTickRunning());
}

}  // namespace
}  // namespace Quivane
