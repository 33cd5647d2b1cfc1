#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVThread.h"
#include "foundation/SNativeThread.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

using namespace Quivane;
using Legacy::QVMessageQueue;
using Legacy::SNativeMessage;

namespace {

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    m_pooledBefore = QVEventPool::GetInstance().GetCount();
  }
  size_t PooledNow() const { return QVEventPool::GetInstance().GetCount() - m_pooledBefore; }
  size_t m_pooledBefore = 0;
};

int ProcessNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())); }
int CurrentThreadNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadIdentifier())); }

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(NativeThreadPriorityTest, MapsPrioritiesToNiceValuesAboveTheNormalOne) {
  struct SCase {
    int32_t priority;
    int32_t normal;
    int32_t nice;
  };
  const SCase cases[] = {{1, 0, 10}, {2, 0, 5}, {3, 0, 0},  {4, 0, 0},   {5, 0, 0},
                         {0, 0, 0},  {6, 0, 0}, {-1, 4, 4}, {1, 12, 19}, {2, 3, 8}};
  for (const SCase& c : cases) {
    EXPECT_EQ(NiceValueForPriority(c.priority, c.normal), c.nice) << "priority " << c.priority;
  }
}

TEST_F(ThreadTest, FunctionRunsOnNewThreadWithItsPriorityAlreadySet) {
  for (int32_t priority : {1, 2, 3, 4, 5, 9}) {
    std::atomic<int> seenNice{-100};
    std::atomic<uint32_t> seenThread{0};
    QVThread thread;
    thread.SetPriority(priority);
    thread.Start(
        [&] {
          seenThread = GetCurrentThreadIdentifier();
          seenNice = CurrentThreadNice();
        },
        false);
    thread.Join();
    EXPECT_EQ(seenNice.load(), NiceValueForPriority(priority, ProcessNice())) << "priority " << priority;
    EXPECT_NE(seenThread.load(), GetCurrentThreadIdentifier());
    EXPECT_EQ(seenThread.load(), thread.GetThreadId());
  }
}

TEST_F(ThreadTest, StartWithEmptyFunctionThrowsCode2AndMakesNoThread) {
  QVThread thread;
  try {
    thread.Start(std::function<void()>(), true);
    FAIL() << "no exception";
  } catch (const QVException& exception) {
    EXPECT_EQ(exception.GetCode(), 2);
  }
  EXPECT_EQ(thread.GetThreadId(), 0u);
}

TEST_F(ThreadTest, PostedEventsArriveInOrderAndLeaveNothingPooled) {
  std::vector<int32_t> received;
  QVThread thread;
  thread.Start(
      [&] {
        for (;;) {
          std::shared_ptr<QVEvent> event = QVThread::WaitEvent();
          if (!event || event->GetEventID() == 0) return;
          received.push_back(event->GetEventID());
        }
      },
      true);
  for (int32_t id = 1; id <= 200; ++id) thread.PostEvent(QVEvent(id));
  thread.PostEvent(QVEvent(0));
  thread.Join();
  ASSERT_EQ(received.size(), 200u);
  for (int32_t i = 0; i < 200; ++i) EXPECT_EQ(received[i], i + 1);
  EXPECT_EQ(PooledNow(), 0u);
}

TEST_F(ThreadTest, EventsLeftQueuedAtTheEndAreReleasedAndLaterPostsDropped) {
  std::atomic<bool> release{false};
  QVThread thread;
  thread.Start([&] { WaitFor(release); }, true);
  for (int32_t id = 1; id <= 5; ++id) thread.PostEvent(QVEvent(id));
  EXPECT_EQ(PooledNow(), 5u);
  release = true;
  thread.Join();
  EXPECT_EQ(PooledNow(), 0u);
  thread.PostEvent(QVEvent(7));
  EXPECT_EQ(PooledNow(), 0u);
}

TEST_F(ThreadTest, PostingToThreadWithoutQueueKeepsNothing) {
  std::atomic<bool> release{false};
  QVThread thread;
  thread.Start([&] { WaitFor(release); }, false);
  thread.PostEvent(QVEvent(3));
  EXPECT_EQ(PooledNow(), 0u);
  release = true;
}

TEST_F(ThreadTest, PeekEventTakesOnlyThreadEventMessages) {
  std::atomic<int> results{0};
  QVThread thread;
  thread.Start(
      [&] {
        auto queue = QVMessageQueue::ForCurrentThread();
        if (QVThread::PeekEvent()) return;  // empty queue: nothing at once
        // A window message with the same number and a thread message of another number.
        queue->Post(SNativeMessage{5, kThreadEventMessage, 1, 0});
        queue->Post(SNativeMessage{0, Legacy::kMessageUser, 2, 0});
        if (QVThread::PeekEvent()) return;
        SNativeMessage message;
        int left = 0;
        while (queue->Peek(message, {}, true)) ++left;
        results = left;
      },
      true);
  thread.Join();
  EXPECT_EQ(results.load(), 2);
}

TEST_F(ThreadTest, PeekEventReturnsQueuedEvent) {
  std::atomic<bool> posted{false};
  std::atomic<int32_t> seen{0};
  QVThread thread;
  thread.Start(
      [&] {
        WaitFor(posted);
        std::shared_ptr<QVEvent> event = QVThread::PeekEvent();
        seen = event ? event->GetEventID() : -1;
      },
      true);
  thread.PostEvent(QVEvent(41));
  posted = true;
  thread.Join();
  EXPECT_EQ(seen.load(), 41);
}

TEST(NativeThreadTest, DestroyingUnreleasedThreadRunsNoEntry) {
  std::atomic<bool> ran{false};
  SNativeThread* record = CreateNativeThread(
      [](SNativeThread*, void* owner) { *static_cast<std::atomic<bool>*>(owner) = true; }, 1, &ran);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->threadId, 0u);
  DestroyNativeThread(record);
  EXPECT_FALSE(ran.load());
}

TEST(NativeThreadTest, NullRecordsAreRefused) {
  EXPECT_EQ(ReleaseNativeThread(nullptr), 0);
  EXPECT_EQ(PostThreadEvent(nullptr, 5), 0);
  EXPECT_EQ(SetNativeThreadPriority(nullptr, 4), 4);
  JoinNativeThread(nullptr);
  DestroyNativeThread(nullptr);
}

TEST(NativeThreadTest, EscapeKeyReadsThroughInstalledProbeOnly) {
  EXPECT_FALSE(QVThread::IsEscapeKeyDown());
  SetEscapeKeyProbe([] { return true; });
  EXPECT_TRUE(QVThread::IsEscapeKeyDown());
  SetEscapeKeyProbe(nullptr);
  EXPECT_FALSE(QVThread::IsEscapeKeyDown());
}

TEST(NativeThreadTest, SleepLastsAtLeastTheRoundedUpSpan) {
  auto start = std::chrono::steady_clock::now();
  QVThread::Sleep(std::chrono::microseconds(1500));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
}

// The user-interface side: the application's posted calls carry pool keys.
std::atomic<int32_t> g_applicationEventId{0};
std::atomic<uint32_t> g_applicationThread{0};

TEST_F(ThreadTest, SynchronousEventToApplicationIsHandledBeforePostReturns) {
  Legacy::QVNativeApplicationCallbacks callbacks;
  callbacks.postedCall = [](Legacy::QVNativeApplication*, uint64_t key) {
    std::shared_ptr<QVEvent> event = QVEventPool::GetInstance().TakePooledEvent(key);
    g_applicationEventId = event ? event->GetEventID() : -1;
    g_applicationThread = GetCurrentThreadIdentifier();
  };
  Legacy::QVNativeApplication* application = Legacy::QVNativeApplication::Create(
      callbacks, QVString(u"5B7D1C3E-9A2F-4E61-8D0B-3C4A5E6F7081"), 0, nullptr);
  ASSERT_NE(application, nullptr);
  volatile int32_t done = 0;
  std::atomic<int32_t> seenAfterPost{0};
  QVThread worker;
  worker.Start(
      [&] {
        QVThread::PostEventToApplication(QVEvent(77), true);
        seenAfterPost = g_applicationEventId.load();
        done = 1;
        QVThread::PostEventToApplication(QVEvent(1), false);  // wakes the loop below
      },
      false);
  while (done == 0) Legacy::QVNativeApplication::WaitForPostedCalls(done);
  worker.Join();
  EXPECT_EQ(seenAfterPost.load(), 77);
  EXPECT_EQ(g_applicationThread.load(), GetCurrentThreadIdentifier());
  Legacy::QVNativeApplication::DrainMessages();
  Legacy::QVNativeApplication::Destroy(application);
  EXPECT_EQ(PooledNow(), 0u);
}

TEST_F(ThreadTest, EventToApplicationWithoutApplicationIsDropped) {
  QVThread::PostEventToApplication(QVEvent(5), false);
  QVThread::PostEventToApplication(QVEvent(6), true);
  EXPECT_EQ(PooledNow(), 0u);
}

}  // namespace
