#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVJobSubmission.h"
#include "foundation/QVJobThread.h"
#include "foundation/QVThread.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

using namespace Quivane;
using Legacy::QVNativeApplication;

namespace {

struct SNotice {
  int64_t id;
  int32_t status;
  int64_t step;
};

// Written on the user-interface thread (the test's own) only.
std::vector<SNotice> g_notices;
volatile int32_t g_managerEnded = 0;
const uint32_t kStepKey = 0x7FFF0001;

uint32_t Key(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

// What the application's event callback does with the events of the job manager.
void ReceivePostedEvent(QVNativeApplication*, uint64_t key) {
  std::shared_ptr<QVEvent> event = QVEventPool::GetInstance().TakePooledEvent(key);
  if (!event) return;
  if (event->GetEventID() == JobNotificationEventID.GetID()) DispatchJobNotification(*event);
  if (event->GetEventID() == JobManagerEndedEventID.GetID()) g_managerEnded = 1;
}

uint32_t RecordNotice(QVEvent& event) {
  int64_t step = 0;
  event.GetValue(kStepKey, step);
  g_notices.push_back({GetJobID(event), GetJobStatus(event), step});
  return 1;
}

size_t CountThreads() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class JobThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    g_notices.clear();
    g_managerEnded = 0;
    m_threadsBefore = CountThreads();
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.postedCall = &ReceivePostedEvent;
    m_application =
        QVNativeApplication::Create(callbacks, QVString(u"0C9F4A12-6B3D-4E7A-9F21-8A5B6C7D8E90"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    CreateJobThread();
  }
  void TearDown() override {
    if (IsJobThreadCreated()) ShutDownJobs();
    QVNativeApplication::DrainMessages();
    QVNativeApplication::Destroy(m_application);
  }

  // The application's side of an accepted quit.
  void ShutDownJobs() {
    QVJobThread::Shutdown();
    QVNativeApplication::WaitForPostedCalls(g_managerEnded);
    DestroyJobThread();
  }

  int64_t Submit(QVJobFunction function, int32_t jobClass, bool withSignal = true) {
    if (!withSignal) {
      QVEvent request;
      return GetJobThread().Submit(std::move(function), request, jobClass);
    }
    boost::signals2::connection connection;
    return SubmitJob(connection, std::move(function), QVEvent(), &RecordNotice, jobClass);
  }

  // Runs the user-interface thread's messages until the condition holds (or time is up).
  static bool PumpUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      QVNativeApplication::DrainMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  static std::vector<int32_t> StatusesOf(int64_t id) {
    std::vector<int32_t> statuses;
    for (const SNotice& notice : g_notices)
      if (notice.id == id) statuses.push_back(notice.status);
    return statuses;
  }
  static bool HasFinalNotice(int64_t id) {
    for (const SNotice& notice : g_notices)
      if (notice.id == id && notice.status != kJobStatusProgress) return true;
    return false;
  }

  QVNativeApplication* m_application = nullptr;
  size_t m_threadsBefore = 0;
};

TEST_F(JobThreadTest, CountedJobsRunOneAtATimeInSubmissionOrder) {
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> mostRunning{0};
  std::vector<int64_t> ids;
  for (int job = 0; job < 4; ++job) {
    int32_t jobClass = job % 2 == 0 ? 2 : 1;
    ids.push_back(Submit(
        [&, job](QVEvent&) {
          int now = ++running;
          mostRunning = std::max(mostRunning.load(), now);
          {
            std::lock_guard lock(mutex);
            order.push_back(job);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          --running;
        },
        jobClass));
  }
  ASSERT_TRUE(PumpUntil([&] { return g_notices.size() == 4; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(mostRunning.load(), 1);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i], ids[0] + static_cast<int64_t>(i));
    EXPECT_EQ(g_notices[i].id, ids[i]);
    EXPECT_EQ(g_notices[i].status, kJobStatusDone);
  }
}

TEST_F(JobThreadTest, UrgentAndUncountedJobsStartWhileCountedJobRuns) {
  for (int32_t jobClass : {3, 4}) {
    g_notices.clear();
    std::atomic<bool> release{false};
    int64_t blocker = Submit([&](QVEvent&) { WaitFor(release); }, 2);
    int64_t quick = Submit([](QVEvent&) {}, jobClass);
    EXPECT_TRUE(PumpUntil([&] { return HasFinalNotice(quick); })) << "class " << jobClass;
    EXPECT_FALSE(HasFinalNotice(blocker));
    release = true;
    EXPECT_TRUE(PumpUntil([&] { return HasFinalNotice(blocker); }));
  }
}

TEST_F(JobThreadTest, RunningUncountedJobKeepsNoCountedJobWaiting) {
  std::atomic<bool> release{false};
  int64_t uncounted = Submit([&](QVEvent&) { WaitFor(release); }, 4);
  int64_t counted = Submit([](QVEvent&) {}, 2);
  EXPECT_TRUE(PumpUntil([&] { return HasFinalNotice(counted); }));
  EXPECT_FALSE(HasFinalNotice(uncounted));
  release = true;
  EXPECT_TRUE(PumpUntil([&] { return HasFinalNotice(uncounted); }));
}

TEST_F(JobThreadTest, EndingUncountedJobStartsNoWaitingJobWhileSlotIsTaken) {
  std::atomic<bool> releaseCounted{false};
  std::atomic<bool> releaseUncounted{false};
  std::atomic<bool> waitingStarted{false};
  int64_t counted = Submit([&](QVEvent&) { WaitFor(releaseCounted); }, 2);
  int64_t uncounted = Submit([&](QVEvent&) { WaitFor(releaseUncounted); }, 4);
  int64_t waiting = Submit([&](QVEvent&) { waitingStarted = true; }, 2);
  releaseUncounted = true;
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(uncounted); }));
  // Gives a wrong start time to show up.
  PumpUntil([&] { return waitingStarted.load(); }, std::chrono::milliseconds(200));
  EXPECT_FALSE(waitingStarted.load());
  releaseCounted = true;
  EXPECT_TRUE(PumpUntil([&] { return HasFinalNotice(waiting); }));
  EXPECT_TRUE(HasFinalNotice(counted));
}

TEST_F(JobThreadTest, CompletionNoticeIsHandledBeforeTheNextJobStarts) {
  std::atomic<bool> secondStarted{false};
  bool secondStartedAtFirstNotice = true;
  boost::signals2::connection connection;
  SubmitJob(
      connection, [](QVEvent&) {}, QVEvent(),
      [&](QVEvent&) -> uint32_t {
        secondStartedAtFirstNotice = secondStarted.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 1;
      },
      2);
  int64_t second = Submit([&](QVEvent&) { secondStarted = true; }, 2);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(second); }));
  EXPECT_FALSE(secondStartedAtFirstNotice);
}

TEST_F(JobThreadTest, CancelledWaitingJobIsNotifiedAndNeverRuns) {
  std::atomic<bool> release{false};
  std::atomic<bool> cancelledRan{false};
  int64_t blocker = Submit([&](QVEvent&) { WaitFor(release); }, 2);
  int64_t cancelled = Submit([&](QVEvent&) { cancelledRan = true; }, 2);
  QVJobThread::Cancel(cancelled);
  QVJobThread::Cancel(999999);  // unknown: nothing happens
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(cancelled); }));
  EXPECT_EQ(StatusesOf(cancelled), std::vector<int32_t>{kJobStatusCancelled});
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(blocker); }));
  EXPECT_FALSE(cancelledRan.load());
  EXPECT_EQ(StatusesOf(cancelled).size(), 1u);
}

TEST_F(JobThreadTest, CancelledRunningJobStopsAndOldestWaitingJobStarts) {
  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
  std::atomic<bool> releaseSecond{false};
  std::atomic<int> order{0};
  std::atomic<int> secondPlace{0};
  std::atomic<int> thirdPlace{0};
  int64_t first = Submit(
      [&](QVEvent& event) {
        started = true;
        while (!QVJobThread::IsStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
        SetJobStatus(event, kJobStatusCancelled);
      },
      2);
  int64_t second = Submit(
      [&](QVEvent&) {
        secondPlace = ++order;
        WaitFor(releaseSecond);
      },
      2);
  int64_t third = Submit([&](QVEvent&) { thirdPlace = ++order; }, 2);
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  QVJobThread::Cancel(first);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(first); }));
  EXPECT_TRUE(sawStop.load());
  EXPECT_EQ(StatusesOf(first), std::vector<int32_t>{kJobStatusCancelled});
  ASSERT_TRUE(PumpUntil([&] { return secondPlace.load() != 0; }));
  EXPECT_EQ(thirdPlace.load(), 0);
  releaseSecond = true;
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(third); }));
  EXPECT_EQ(StatusesOf(second), std::vector<int32_t>{kJobStatusDone});
  EXPECT_EQ(thirdPlace.load(), 2);
}

TEST_F(JobThreadTest, ThrowingJobIsReportedFailedAndFreesItsSlot) {
  int64_t failing = Submit([](QVEvent&) { throw std::runtime_error("disk gone"); }, 2);
  int64_t throwingFramework = Submit([](QVEvent&) { ThrowQVException(2); }, 1);
  int64_t next = Submit([](QVEvent&) {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(next); }));
  EXPECT_EQ(StatusesOf(failing), std::vector<int32_t>{kJobStatusFailed});
  EXPECT_EQ(StatusesOf(throwingFramework), std::vector<int32_t>{kJobStatusFailed});
  EXPECT_EQ(StatusesOf(next), std::vector<int32_t>{kJobStatusDone});
}

TEST_F(JobThreadTest, ProgressReachesHandlerBeforeCompletionWithJobValues) {
  int64_t id = Submit(
      [](QVEvent& event) {
        for (int64_t step = 1; step <= 3; ++step) {
          event.SetValue(kStepKey, step);
          SetJobStatus(event, kJobStatusProgress);
          QVJobThread::ReportProgress(event);
        }
        SetJobStatus(event, kJobStatusDone);
        event.SetValue(kStepKey, int64_t{10});
      },
      2);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(id); }));
  ASSERT_EQ(g_notices.size(), 4u);
  for (int64_t step = 1; step <= 3; ++step) {
    EXPECT_EQ(g_notices[step - 1].status, kJobStatusProgress);
    EXPECT_EQ(g_notices[step - 1].step, step);
  }
  EXPECT_EQ(g_notices[3].status, kJobStatusDone);
  EXPECT_EQ(g_notices[3].step, 10);
}

TEST_F(JobThreadTest, JobWithoutSignalRunsSilently) {
  std::atomic<bool> ran{false};
  Submit(
      [&](QVEvent& event) {
        QVJobThread::ReportProgress(event);
        ran = true;
      },
      2, false);
  int64_t later = Submit([](QVEvent&) {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(later); }));
  EXPECT_TRUE(ran.load());
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].id, later);
}

TEST_F(JobThreadTest, ShutdownStopsRunningCancelsWaitingAndLeavesOnlyTheMainThread) {
  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
  int64_t running = Submit(
      [&](QVEvent&) {
        started = true;
        while (!QVJobThread::IsStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
      },
      2);
  int64_t waiting = Submit([](QVEvent&) {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  // Other input stays queued while the manager shuts down.
  auto queue = Legacy::QVMessageQueue::ForCurrentThread();
  queue->Post(Legacy::SNativeMessage{0, Legacy::kMessageUser, 55, 0});

  ShutDownJobs();

  EXPECT_EQ(g_managerEnded, 1);
  EXPECT_TRUE(sawStop.load());
  EXPECT_EQ(StatusesOf(running), std::vector<int32_t>{kJobStatusDone});
  EXPECT_EQ(StatusesOf(waiting), std::vector<int32_t>{kJobStatusCancelled});
  EXPECT_FALSE(IsJobThreadCreated());
  EXPECT_EQ(CountThreads(), m_threadsBefore);
  Legacy::SNativeMessage message;
  ASSERT_TRUE(queue->Peek(message, {0, Legacy::kMessageUser, Legacy::kMessageUser}, true));
  EXPECT_EQ(message.wParam, 55u);
}

TEST_F(JobThreadTest, SubmitAfterShutdownIsAnsweredCancelled) {
  // A job that is slow to stop keeps the manager serving after the shut-down message.
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  Submit(
      [&](QVEvent&) {
        started = true;
        WaitFor(release);
      },
      2);
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  QVJobThread::Shutdown();
  std::atomic<bool> ran{false};
  int64_t late = Submit([&](QVEvent&) { ran = true; }, 3);
  ASSERT_TRUE(PumpUntil([&] { return HasFinalNotice(late); }));
  EXPECT_EQ(StatusesOf(late), std::vector<int32_t>{kJobStatusCancelled});
  EXPECT_EQ(g_managerEnded, 0);
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return g_managerEnded != 0; }));
  EXPECT_FALSE(ran.load());
  DestroyJobThread();
}

TEST_F(JobThreadTest, IsStopRequestedDropsOtherQueuedEvents) {
  size_t pooledBefore = QVEventPool::GetInstance().GetCount();
  std::atomic<bool> posted{false};
  std::atomic<int> firstAnswer{-1};
  std::atomic<bool> stopPosted{false};
  std::atomic<int> secondAnswer{-1};
  QVThread thread;
  thread.Start(
      [&] {
        WaitFor(posted);
        firstAnswer = QVJobThread::IsStopRequested() ? 1 : 0;
        WaitFor(stopPosted);
        secondAnswer = QVJobThread::IsStopRequested() ? 1 : 0;
      },
      true);
  QVEvent other(9);
  other.SetValue(Key(JobMessageKindKey), int64_t{1});
  thread.PostEvent(other);
  thread.PostEvent(QVEvent(10));
  posted = true;
  ASSERT_TRUE(PumpUntil([&] { return firstAnswer.load() != -1; }));
  EXPECT_EQ(QVEventPool::GetInstance().GetCount(), pooledBefore);
  QVEvent stop;
  stop.SetValue(Key(JobMessageKindKey), int64_t{3});
  thread.PostEvent(QVEvent(11));
  thread.PostEvent(stop);
  stopPosted = true;
  thread.Join();
  EXPECT_EQ(firstAnswer.load(), 0);
  EXPECT_EQ(secondAnswer.load(), 1);
}

TEST_F(JobThreadTest, DispatchStripsManagerKeysAndReturnsLastHandlersResult) {
  auto signal = std::make_shared<QVJobSignal>();
  std::vector<bool> keysSeen;
  signal->connect([&](QVEvent& event) -> uint32_t {
    for (const QVNamedIdentifier* key : {&JobMessageKindKey, &JobClassKey, &JobFunctionKey, &JobSignalKey})
      keysSeen.push_back(event.GetParameters().Contains(Key(*key)));
    return 5;
  });
  signal->connect([](QVEvent& event) -> uint32_t {
    return static_cast<uint32_t>(GetJobID(event) + GetJobStatus(event));
  });
  QVEvent event(JobNotificationEventID.GetID());
  event.SetValue(Key(JobSignalKey), signal);
  event.SetValue(Key(JobMessageKindKey), int64_t{2});
  event.SetValue(Key(JobClassKey), int64_t{3});
  event.SetValue(Key(JobFunctionKey), QVJobFunction([](QVEvent&) {}));
  event.SetValue(Key(JobIdKey), int64_t{40});
  SetJobStatus(event, kJobStatusDone);
  EXPECT_EQ(DispatchJobNotification(event), 41u);
  EXPECT_EQ(keysSeen, std::vector<bool>(4, false));
  EXPECT_TRUE(event.GetParameters().Contains(Key(JobSignalKey)));

  QVEvent withoutSignal(JobNotificationEventID.GetID());
  EXPECT_EQ(DispatchJobNotification(withoutSignal), 0u);
}

TEST(JobThreadMissingTest, EntriesThrowCode1WithoutManager) {
  QVIdentifierRegistry::Create();
  ASSERT_FALSE(IsJobThreadCreated());
  const std::function<void()> entries[] = {
      [] { QVJobThread::Cancel(1); },
      [] { QVJobThread::Shutdown(); },
      [] { QVJobThread::ReportProgress(QVEvent()); },
      [] {
        boost::signals2::connection connection;
        SubmitJob(
            connection, [](QVEvent&) {}, QVEvent(), [](QVEvent&) -> uint32_t { return 0; }, 2);
      },
  };
  for (const auto& entry : entries) {
    try {
      entry();
      ADD_FAILURE() << "no exception";
    } catch (const QVException& exception) {
      EXPECT_EQ(exception.GetCode(), 1);
    }
  }
}

}  // namespace
