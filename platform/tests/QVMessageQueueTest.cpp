#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

using namespace Quivane::Legacy;
using namespace std::chrono_literals;

TEST(QVMessageQueue, PostedMessagesArriveInOrderAndFiltersSkipOthers) {
  auto queue = QVMessageQueue::ForCurrentThread();
  queue->Post({0, kMessageApp + 1, 10, 0});
  queue->Post({7, kMessageApp + 2, 20, 0});
  queue->Post({0, kMessageApp + 1, 30, 0});

  SNativeMessage m;
  // Thread messages of one kind only: the window message stays where it is.
  ASSERT_TRUE(queue->Peek(m, {kThreadMessagesOnly, kMessageApp + 1, kMessageApp + 1}, true));
  EXPECT_EQ(m.wParam, 10u);
  ASSERT_TRUE(queue->Peek(m, {kThreadMessagesOnly, kMessageApp + 1, kMessageApp + 1}, true));
  EXPECT_EQ(m.wParam, 30u);
  EXPECT_FALSE(queue->Peek(m, {kThreadMessagesOnly, 0, 0}, true));
  ASSERT_TRUE(queue->Peek(m, {7, 0, 0}, false));
  ASSERT_EQ(queue->Get(m), 1);
  EXPECT_EQ(m.window, 7u);
  EXPECT_EQ(m.wParam, 20u);
  EXPECT_FALSE(queue->Peek(m, {}, true));
}

TEST(QVMessageQueue, QuitComesAfterPostedMessagesAndCarriesTheCode) {
  auto queue = QVMessageQueue::ForCurrentThread();
  queue->PostQuit(3);
  queue->Post({0, kMessageApp, 1, 0});
  SNativeMessage m;
  EXPECT_EQ(queue->Get(m), 1);
  EXPECT_EQ(queue->Get(m), 0);
  EXPECT_EQ(m.message, kMessageQuit);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(queue->Peek(m, {}, true));
}

TEST(QVMessageQueue, GetBlocksUntilAnotherThreadPosts) {
  auto queue = QVMessageQueue::ForCurrentThread();
  std::thread poster([queue] {
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(queue->Post({0, kMessageApp + 2, 99, 0}));
  });
  SNativeMessage m;
  ASSERT_EQ(queue->Get(m), 1);
  EXPECT_EQ(m.wParam, 99u);
  poster.join();
}

TEST(QVMessageQueue, PostingToAnEndedThreadFails) {
  std::shared_ptr<QVMessageQueue> theirs;
  uint32_t theirId = 0;
  std::thread worker([&] {
    theirs = QVMessageQueue::ForCurrentThread();
    theirId = QVMessageQueue::CurrentThreadId();
  });
  worker.join();
  EXPECT_FALSE(theirs->Post({0, kMessageApp, 1, 0}));
  EXPECT_EQ(QVMessageQueue::FindThread(theirId), nullptr);
}

TEST(QVMessageQueue, MessagesFromManyThreadsKeepPerThreadOrder) {
  auto queue = QVMessageQueue::ForCurrentThread();
  constexpr int kThreads = 8, kEach = 2000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([queue, t] {
      for (int i = 0; i < kEach; ++i) queue->Post({0, kMessageApp, static_cast<uint64_t>(t), i});
    });
  std::vector<int64_t> last(kThreads, -1);
  SNativeMessage m;
  for (int received = 0; received < kThreads * kEach; ++received) {
    ASSERT_EQ(queue->Get(m), 1);
    ASSERT_EQ(m.lParam, last[m.wParam] + 1);
    last[m.wParam] = m.lParam;
  }
  for (auto& p : posters) p.join();
}

TEST(QVMessageQueue, TimersFireRepeatedlyUntilKilled) {
  auto queue = QVMessageQueue::ForCurrentThread();
  queue->SetTimer(0, 5, 5ms);
  SNativeMessage m;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(queue->Get(m), 1);
    EXPECT_EQ(m.message, kMessageTimer);
    EXPECT_EQ(m.wParam, 5u);
  }
  EXPECT_TRUE(queue->KillTimer(0, 5));
  EXPECT_FALSE(queue->KillTimer(0, 5));
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(queue->Peek(m, {}, true));
}

TEST(QVNativeWindowTable, SendRunsTheProcedureOnTheOwningThread) {
  std::atomic<uint32_t> ranOn{0};
  std::atomic<NativeWindow> window{0};
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    window = QVNativeWindowTable::Register([&](const SNativeMessage& m) -> int64_t {
      ranOn = QVMessageQueue::CurrentThreadId();
      if (m.message == kMessageApp + 9) stop = true;
      return static_cast<int64_t>(m.wParam) * 2;
    });
    auto queue = QVMessageQueue::ForCurrentThread();
    SNativeMessage m;
    while (!stop) {
      if (queue->Get(m) == 1) QVNativeWindowTable::Dispatch(m);
    }
    QVNativeWindowTable::Unregister(window);
  });
  while (window == 0) std::this_thread::yield();
  EXPECT_EQ(QVNativeWindowTable::Send({window, kMessageApp + 2, 21, 0}), 42);
  EXPECT_NE(ranOn.load(), QVMessageQueue::CurrentThreadId());
  EXPECT_TRUE(QVNativeWindowTable::Post({window, kMessageApp + 9, 0, 0}));
  owner.join();
  EXPECT_FALSE(QVNativeWindowTable::Exists(window));
  EXPECT_FALSE(QVNativeWindowTable::Post({window, kMessageApp, 0, 0}));
  EXPECT_EQ(QVNativeWindowTable::Send({window, kMessageApp, 1, 0}), 0);
}

TEST(QVNativeWindowTable, SendOnTheOwningThreadIsADirectCall) {
  int calls = 0;
  NativeWindow window =
      QVNativeWindowTable::Register([&](const SNativeMessage&) -> int64_t { return ++calls; });
  EXPECT_EQ(QVNativeWindowTable::Send({window, kMessageApp, 0, 0}), 1);
  SNativeMessage m;
  EXPECT_FALSE(QVMessageQueue::ForCurrentThread()->Peek(m, {}, false));
  QVNativeWindowTable::Unregister(window);
}

namespace {

// A thread that owns a window and serves its queue until told to stop.
class WindowThread {
 public:
  explicit WindowThread(QVNativeWindowTable::Procedure procedure)
      : m_thread([this, procedure] {
          auto queue = QVMessageQueue::ForCurrentThread();
          m_queue = queue;
          m_window = QVNativeWindowTable::Register(procedure);
          SNativeMessage m;
          while (!m_stop) {
            if (queue->Get(m) == 1) QVNativeWindowTable::Dispatch(m);
          }
          QVNativeWindowTable::Unregister(m_window);
        }) {
    while (m_window == 0) std::this_thread::yield();
  }
  ~WindowThread() {
    m_stop = true;
    m_queue->Post({0, kMessageNull, 0, 0});
    m_thread.join();
  }
  NativeWindow GetWindow() const { return m_window; }

 private:
  std::shared_ptr<QVMessageQueue> m_queue;  // set before the window, read after it
  std::atomic<NativeWindow> m_window{0};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

int64_t VoluntaryContextSwitchesOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

}  // namespace

TEST(QVMessageQueue, WaitingSenderSleepsUntilTheReplyWakesIt) {
  std::mutex gate;
  std::unique_lock closed(gate);
  std::atomic<bool> serving{false};
  WindowThread receiver([&](const SNativeMessage& m) -> int64_t {
    serving = true;
    std::lock_guard wait(gate);
    return static_cast<int64_t>(m.wParam) + 1;
  });
  int64_t reply = 0;
  int64_t sleeps = 0;
  std::thread sender([&] {
    QVMessageQueue::ForCurrentThread();  // a sender with a queue keeps serving it while it waits
    const int64_t before = VoluntaryContextSwitchesOfThisThread();
    reply = QVNativeWindowTable::Send({receiver.GetWindow(), kMessageApp, 41, 0});
    sleeps = VoluntaryContextSwitchesOfThisThread() - before;
  });
  while (!serving) std::this_thread::yield();
  // The reply is held back long enough for a sender that looks for it at intervals to
  // wake many times; one woken by the reply itself sleeps once, however long it waits.
  std::this_thread::sleep_for(300ms);
  closed.unlock();
  sender.join();
  EXPECT_EQ(reply, 42);
  EXPECT_LE(sleeps, 5);
}

TEST(QVMessageQueue, ThreadsSendingToEachOtherServeEachOtherWhileWaiting) {
  std::atomic<NativeWindow> first{0};
  WindowThread second([&](const SNativeMessage& m) -> int64_t {
    // Sent back to the first thread, which is blocked in its own Send to this one.
    return QVNativeWindowTable::Send({first, kMessageApp, m.wParam * 10, 0}) + 1;
  });
  int64_t reply = 0;
  std::thread firstThread([&] {
    first = QVNativeWindowTable::Register(
        [](const SNativeMessage& m) { return static_cast<int64_t>(m.wParam) * 2; });
    reply = QVNativeWindowTable::Send({second.GetWindow(), kMessageApp, 3, 0});
    QVNativeWindowTable::Unregister(first);
  });
  firstThread.join();
  EXPECT_EQ(reply, 61);
}

TEST(QVMessageQueue, SenderWaitingForAThreadThatEndsGetsZero) {
  std::promise<std::shared_ptr<QVMessageQueue>> handOver;
  std::mutex gate;
  std::unique_lock closed(gate);
  std::thread owner([&] {
    handOver.set_value(QVMessageQueue::ForCurrentThread());
    std::lock_guard wait(gate);  // ends without serving what was sent
  });
  std::shared_ptr<QVMessageQueue> theirs = handOver.get_future().get();
  std::atomic<bool> sending{false};
  int64_t reply = -1;
  std::thread sender([&] {
    QVMessageQueue::ForCurrentThread();
    sending = true;
    reply = theirs->Send({0, kMessageApp, 1, 0});
  });
  while (!sending) std::this_thread::yield();
  std::this_thread::sleep_for(50ms);  // lets the message reach the queue before it closes
  closed.unlock();
  owner.join();
  sender.join();
  EXPECT_EQ(reply, 0);
}
