// Events handed from worker threads to the user-interface thread: 8 threads post 100,000
// events each through QVThread (event pool + posted calls), beside a plain queue of the
// same events behind one mutex.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVThread.h"
#include "platform/posix/QVNativeApplication.h"

namespace {

using Quivane::QVEvent;
using Quivane::QVThread;
using Quivane::Legacy::QVNativeApplication;

constexpr int kThreads = 8;
constexpr int kEventsPerThread = 100000;
constexpr int64_t kTotal = int64_t{kThreads} * kEventsPerThread;
constexpr uint32_t kValueKey = 0x7001;

QVEvent MakeEvent(int i) {
  QVEvent event(0x5001);
  event.SetValue(kValueKey, int64_t{i});
  return event;
}

int64_t g_delivered = 0;
volatile int32_t g_allDelivered = 0;

void ReceiveEvent(QVNativeApplication*, uint64_t key) {
  std::shared_ptr<QVEvent> event = Quivane::QVEventPool::GetInstance().TakePooledEvent(key);
  if (event && ++g_delivered == kTotal) g_allDelivered = 1;
}

void PostToUserInterface_QVThread(benchmark::State& state) {
  Quivane::QVIdentifierRegistry::Create();
  Quivane::QVEventPool::Create();
  Quivane::Legacy::QVNativeApplicationCallbacks callbacks;
  callbacks.postedCall = &ReceiveEvent;
  QVNativeApplication* application = QVNativeApplication::Create(
      callbacks, Quivane::QVString(u"3E8A1F20-4B6C-4D7E-8F90-A1B2C3D4E5F6"), 0, nullptr);
  if (!application) {
    state.SkipWithError("no application");
    return;
  }
  for (auto _ : state) {
    g_delivered = 0;
    g_allDelivered = 0;
    std::vector<std::unique_ptr<QVThread>> workers;
    for (int t = 0; t < kThreads; ++t) {
      workers.push_back(std::make_unique<QVThread>());
      workers.back()->Start(
          [] {
            for (int i = 0; i < kEventsPerThread; ++i) QVThread::PostEventToApplication(MakeEvent(i), false);
          },
          false);
    }
    QVNativeApplication::WaitForPostedCalls(g_allDelivered);
    workers.clear();
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
  QVNativeApplication::Destroy(application);
}

void PostToUserInterface_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<QVEvent> queue;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
      workers.emplace_back([&] {
        for (int i = 0; i < kEventsPerThread; ++i) {
          QVEvent event = MakeEvent(i);
          std::lock_guard lock(mutex);
          queue.push_back(event);
          arrived.notify_one();
        }
      });
    }
    int64_t delivered = 0;
    while (delivered < kTotal) {
      std::unique_lock lock(mutex);
      arrived.wait(lock, [&] { return !queue.empty(); });
      QVEvent event = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      benchmark::DoNotOptimize(event.GetEventID());
      ++delivered;
    }
    for (std::thread& worker : workers) worker.join();
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}

}  // namespace

BENCHMARK(PostToUserInterface_QVThread)
    ->Name("PostToUserInterface/QVThread")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(PostToUserInterface_Baseline)
    ->Name("PostToUserInterface/Baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
