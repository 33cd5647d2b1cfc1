#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVPostedEventReceiver.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;

constexpr uint32_t kThreadKey = 1;
constexpr uint32_t kSequenceKey = 2;
const QVString kIdentifier(u"5B0C2E4F-1A2B-4C3D-8E9F-0123456789AB");

class QVEventPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
  }
  void TearDown() override {
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    QVPostedEventReceiver::SetApplicationHandler(nullptr);
    QVEventPool::Destroy();
  }

  // A native application whose posted calls go to the receiver, as the framework
  // application wires it.
  static QVNativeApplication* StartApplication() {
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.postedCall = &QVPostedEventReceiver::Receive;
    return QVNativeApplication::Create(callbacks, kIdentifier, 0, nullptr);
  }
};

TEST_F(QVEventPoolTest, GetInstanceThrowsCode1WhenThereIsNoPool) {
  QVEventPool::Destroy();
  try {
    QVEventPool::GetInstance();
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  QVEventPool::Create();
  QVEventPool& pool = QVEventPool::GetInstance();
  QVEventPool::Create();  // a second create keeps the instance
  EXPECT_EQ(&QVEventPool::GetInstance(), &pool);
}

TEST_F(QVEventPoolTest, PutCopiesTheEventAndTakeGivesThatObjectOnce) {
  QVEventPool& pool = QVEventPool::GetInstance();
  QVEvent original(17);
  original.SetValue(kSequenceKey, int32_t{5});
  SPooledEvent pooled = pool.PutPooledEvent(original);
  ASSERT_NE(pooled.key, 0u);
  ASSERT_NE(pooled.event, nullptr);
  EXPECT_NE(pooled.event.get(), &original);

  original.SetValue(kSequenceKey, int32_t{6});  // the pooled copy is independent
  std::shared_ptr<QVEvent> taken = pool.TakePooledEvent(pooled.key);
  ASSERT_EQ(taken, pooled.event);
  int32_t value = 0;
  EXPECT_TRUE(taken->GetValue(kSequenceKey, value));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(taken->GetEventID(), 17);

  EXPECT_EQ(pool.TakePooledEvent(pooled.key), nullptr);
  EXPECT_EQ(pool.GetCount(), 0u);
}

TEST_F(QVEventPoolTest, KeysAreDistinctAndAStaleKeyNeverReachesALaterEvent) {
  QVEventPool& pool = QVEventPool::GetInstance();
  QVEvent event(3);
  SPooledEvent first = pool.PutPooledEvent(event);
  SPooledEvent second = pool.PutPooledEvent(event);
  EXPECT_NE(first.key, second.key);
  EXPECT_EQ(pool.GetCount(), 2u);

  uint64_t staleKey = first.key;
  first = SPooledEvent();
  pool.TakePooledEvent(staleKey);  // the event is freed, its memory may be reused
  SPooledEvent later = pool.PutPooledEvent(event);
  EXPECT_GT(later.key, second.key);
  EXPECT_EQ(pool.TakePooledEvent(staleKey), nullptr);
  EXPECT_EQ(pool.GetCount(), 2u);
}

TEST_F(QVEventPoolTest, TakingAKeyThatWasNeverPooledLeavesThePoolUnchanged) {
  QVEventPool& pool = QVEventPool::GetInstance();
  SPooledEvent pooled = pool.PutPooledEvent(QVEvent(4));
  for (uint64_t key : {uint64_t{0}, pooled.key + 1, ~uint64_t{0}}) {
    EXPECT_EQ(pool.TakePooledEvent(key), nullptr) << key;
  }
  EXPECT_EQ(pool.GetCount(), 1u);
  EXPECT_EQ(pool.TakePooledEvent(pooled.key), pooled.event);
}

TEST_F(QVEventPoolTest, DestroyingThePoolReleasesTheEventsStillInIt) {
  std::weak_ptr<QVEvent> watched;
  {
    SPooledEvent pooled = QVEventPool::GetInstance().PutPooledEvent(QVEvent(9));
    watched = pooled.event;
  }
  EXPECT_FALSE(watched.expired());
  QVEventPool::Destroy();
  EXPECT_TRUE(watched.expired());
}

TEST_F(QVEventPoolTest, ThreadsPoolingAtOnceGetUniqueKeysAndLoseNothing) {
  constexpr int kThreads = 6;
  constexpr int kEach = 500;
  QVEventPool& pool = QVEventPool::GetInstance();
  std::vector<std::vector<uint64_t>> keys(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &keys, t] {
      for (int i = 0; i < kEach; ++i) {
        QVEvent event(t);
        event.SetValue(kSequenceKey, int32_t{i});
        keys[t].push_back(pool.PutPooledEvent(event).key);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<uint64_t> unique;
  for (const auto& list : keys) unique.insert(list.begin(), list.end());
  EXPECT_EQ(unique.size(), size_t{kThreads * kEach});
  EXPECT_EQ(pool.GetCount(), size_t{kThreads * kEach});
  for (int t = 0; t < kThreads; ++t) {
    std::shared_ptr<QVEvent> last = pool.TakePooledEvent(keys[t].back());
    ASSERT_NE(last, nullptr);
    int32_t sequence = -1;
    last->GetValue(kSequenceKey, sequence);
    EXPECT_EQ(last->GetEventID(), t);
    EXPECT_EQ(sequence, kEach - 1);
  }
}

TEST_F(QVEventPoolTest, AFailedPostTakesTheEventBackOut) {
  QVEventPool& pool = QVEventPool::GetInstance();
  std::weak_ptr<QVEvent> watched;
  {
    SPooledEvent pooled = pool.PutPooledEvent(QVEvent(2));
    watched = pooled.event;
    EXPECT_FALSE(pool.PostToApplication(pooled));  // no application
  }
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_TRUE(watched.expired());
}

// Events posted by several threads reach the user-interface thread each exactly once, in
// the order each thread posted them, and leave nothing in the pool.
TEST_F(QVEventPoolTest, PostedEventsArriveOnceInPerThreadOrderOnTheInterfaceThread) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  ASSERT_NE(StartApplication(), nullptr);
  const uint32_t interfaceThread = Legacy::QVMessageQueue::CurrentThreadId();
  std::vector<std::vector<int32_t>> received(kThreads);
  int total = 0;
  bool wrongThread = false;
  volatile int32_t done = 0;
  QVPostedEventReceiver::SetApplicationHandler([&](QVEvent& event) {
    int32_t thread = -1;
    int32_t sequence = -1;
    event.GetValue(kThreadKey, thread);
    event.GetValue(kSequenceKey, sequence);
    if (thread >= 0 && thread < kThreads) received[thread].push_back(sequence);
    if (Legacy::QVMessageQueue::CurrentThreadId() != interfaceThread) wrongThread = true;
    if (++total == kThreads * kEach) done = 1;
  });

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      QVEventPool& pool = QVEventPool::GetInstance();
      for (int i = 0; i < kEach; ++i) {
        QVEvent event(100);
        event.SetValue(kThreadKey, int32_t{t});
        event.SetValue(kSequenceKey, int32_t{i});
        if (!pool.PostToApplication(pool.PutPooledEvent(event))) ++failures;
      }
    });
  }
  EXPECT_EQ(QVNativeApplication::RunNestedLoop(QVNativeApplication::Get(), done), 1);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);

  EXPECT_EQ(failures.load(), 0);
  EXPECT_FALSE(wrongThread);
  EXPECT_EQ(total, kThreads * kEach);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(received[t].size(), size_t{kEach}) << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(received[t][i], i) << t;
  }
  EXPECT_EQ(QVEventPool::GetInstance().GetCount(), 0u);
}

TEST_F(QVEventPoolTest, AWaitedPostReturnsAfterTheInterfaceThreadHandledIt) {
  ASSERT_NE(StartApplication(), nullptr);
  std::atomic<int> handled{0};
  volatile int32_t done = 0;
  QVPostedEventReceiver::SetApplicationHandler([&](QVEvent&) {
    if (++handled == 2) done = 1;
  });
  int seenAfterReturn = -1;
  bool posted = false;
  std::thread worker([&] {
    QVEventPool& pool = QVEventPool::GetInstance();
    posted = pool.PostToApplication(pool.PutPooledEvent(QVEvent(5)), true);
    seenAfterReturn = handled.load();
    // A served call does not end the loop's wait for a posted message: post one.
    pool.PostToApplication(pool.PutPooledEvent(QVEvent(6)));
  });
  QVNativeApplication::RunNestedLoop(QVNativeApplication::Get(), done);
  worker.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(seenAfterReturn, 1);
  EXPECT_EQ(QVEventPool::GetInstance().GetCount(), 0u);
}

TEST_F(QVEventPoolTest, AThrowingHandlerDoesNotStopLaterDeliveries) {
  ASSERT_NE(StartApplication(), nullptr);
  std::vector<int32_t> ids;
  QVPostedEventReceiver::SetApplicationHandler([&](QVEvent& event) {
    ids.push_back(event.GetEventID());
    if (event.GetEventID() == 1) throw std::runtime_error("handler failed");
  });
  QVEventPool& pool = QVEventPool::GetInstance();
  ASSERT_TRUE(pool.PostToApplication(pool.PutPooledEvent(QVEvent(1))));
  ASSERT_TRUE(pool.PostToApplication(pool.PutPooledEvent(QVEvent(2))));
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(pool.GetCount(), 0u);
}

// A sender's deferred delivery comes back to that sender (not to the application
// handler), and a sender destroyed before the event is taken receives nothing.
TEST_F(QVEventPoolTest, PostToSenderDeliversToALiveSenderOnly) {
  ASSERT_NE(StartApplication(), nullptr);
  int applicationEvents = 0;
  QVPostedEventReceiver::SetApplicationHandler([&](QVEvent&) { ++applicationEvents; });
  std::vector<int32_t> delivered;
  QVEventPool& pool = QVEventPool::GetInstance();

  for (bool destroyFirst : {false, true}) {
    delivered.clear();
    auto sender = std::make_unique<QVEventSender>();
    sender->ConnectEvent(42, QVEventHandler([&delivered](QVEvent& event) {
                           delivered.push_back(event.GetEventID());
                           return uint32_t{1};
                         }));
    QVEvent event(42);
    ASSERT_TRUE(pool.PostToSender(*sender, event));
    EXPECT_TRUE(delivered.empty());  // deferred, not delivered in the call
    if (destroyFirst) sender.reset();
    EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
    EXPECT_EQ(delivered, destroyFirst ? std::vector<int32_t>{} : std::vector<int32_t>{42}) << destroyFirst;
  }
  EXPECT_EQ(applicationEvents, 0);
  EXPECT_EQ(pool.GetCount(), 0u);
}

TEST_F(QVEventPoolTest, SenderPostDeliversLaterThroughItsOwnerRoutine) {
  ASSERT_NE(StartApplication(), nullptr);
  std::vector<int32_t> routed;
  QVEventSender sender;
  sender.SetOwnerRoutine([&routed](QVEvent& event) {
    routed.push_back(event.GetEventID());
    return uint32_t{1};
  });
  sender.Post(QVEvent(7));
  sender.Post(QVEvent(8));
  EXPECT_TRUE(routed.empty());
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  EXPECT_EQ(routed, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(QVEventPool::GetInstance().GetCount(), 0u);
}

}  // namespace
}  // namespace Quivane
