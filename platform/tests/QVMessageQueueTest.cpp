#include <gtest/gtest.h>

#include <atomic>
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
