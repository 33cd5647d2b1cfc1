// The root view of a window over the in-memory back end: moves routed by the root to a
// view ten levels deep against the same moves dispatched to that view directly, and the
// loop wake-ups of twenty view timers against twenty plain timerfd timers of the same
// period. The wake-up figures are reported as manual time, one millisecond a wake-up, so
// that their ratio is the ratio of wake-ups.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "bench/BenchTeardown.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "gui/view/QVView.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindow.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"

namespace {

using namespace Quivane;
using namespace Quivane::Legacy;

constexpr int32_t kDepth = 10;
constexpr int32_t kMoves = 100000;
constexpr int32_t kTimers = 20;
constexpr auto kTimerPeriod = std::chrono::milliseconds(500);
constexpr auto kTimerRun = std::chrono::seconds(5);

// Windowing over the in-memory back end with what framework windows need.
struct Session {
  Session() {
    InitializeSwapMemory();
    QVWindowBackEnd::Install(std::make_unique<QVHeadlessBackEnd>());
    InitializeNativeWindowing();
    application = QVNativeApplication::Create(QVNativeApplicationCallbacks{},
                                              QVString(u"3B8E0F57-2C61-4D9A-B7E4-81F6A2C5D093"), 0, nullptr);
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    QVApplicationColor::Create();
    CreateModalModeManager();
    QVWindowRegistry::Create();
  }
  ~Session() {
    QVWindowRegistry::Destroy();
    DestroyModalModeManager();
    QVApplicationColor::Destroy();
    QVEventPool::Destroy();
    QVNativeApplication::Destroy(application);
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
    TerminateSwapMemory();
  }
  QVNativeApplication* application = nullptr;
};

Session& GetSession() { return BenchSingleton<Session>(); }

QVWindow::Pointer ShownWindow() {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleNativeFrame, 1, 0});
  window->SetFrame(SRect{0, 0, 400, 400});
  window->SetVisible(true);
  QVNativeApplication::DrainMessages();
  return window;
}

void CloseWindow(const QVWindow::Pointer& window) {
  window->Close();
  for (int i = 0; i < 5000 && !window->IsDestroyed(); ++i) QVNativeApplication::DrainMessages();
}

// Counts the moves themselves: the root announces the view's hover with one enter first.
class MotionView : public QVView {
 public:
  void OnMouseMove(QVEvent& event) override {
    if (MouseMoveEvent == event.GetEventID()) ++moves;
  }
  int64_t moves = 0;
};

// Ten levels, each one pixel inside its parent, the target innermost; the target.
std::shared_ptr<MotionView> BuildChain(const QVWindow::Pointer& window) {
  std::shared_ptr<QVView> parent = QVView::MakeShared<QVView>();
  window->AddView(parent);
  parent->Move(SRect{0, 0, 400, 400});
  for (int32_t level = 1; level < kDepth - 1; ++level) {
    auto child = QVView::MakeShared<QVView>();
    parent->AddChild(child);
    child->Move(SRect{1, 1, 400 - 2 * level, 400 - 2 * level});
    parent = child;
  }
  auto target = QVView::MakeShared<MotionView>();
  parent->AddChild(target);
  target->Move(SRect{1, 1, 300, 300});
  return target;
}

QVEvent MoveEvent(double x, double y, bool inView) {
  QVMouseEventParameter mouse(MouseMoveEvent.GetID());
  mouse.SetWindowPosition(SPointD{x, y});
  mouse.SetSmoothedPosition(SPointD{x, y});
  if (inView) mouse.SetViewPosition(SPointD{x - kDepth, y - kDepth});
  QVEvent event;
  mouse.WriteToEvent(event);
  return event;
}

void Moves_Baseline(benchmark::State& state) {
  GetSession();
  QVWindow::Pointer window = ShownWindow();
  const auto target = BuildChain(window);
  for (auto _ : state) {
    for (int32_t i = 0; i < kMoves; ++i) {
      QVEvent event = MoveEvent(20 + i % 200, 50, true);
      target->DispatchEvent(event);
    }
  }
  if (target->moves != state.iterations() * kMoves) state.SkipWithError("moves lost");
  state.SetItemsProcessed(state.iterations() * kMoves);
  CloseWindow(window);
}

void Moves_Root(benchmark::State& state) {
  GetSession();
  QVWindow::Pointer window = ShownWindow();
  const auto target = BuildChain(window);
  const auto root = window->GetRootView();
  for (auto _ : state) {
    for (int32_t i = 0; i < kMoves; ++i) {
      QVEvent event = MoveEvent(20 + i % 200, 50, false);
      root->DispatchEvent(event);
    }
  }
  if (target->moves != state.iterations() * kMoves) state.SkipWithError("moves lost");
  state.SetItemsProcessed(state.iterations() * kMoves);
  CloseWindow(window);
}

// Twenty timerfd timers started one after the other, each woken on by poll.
void TimerWakeups_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<pollfd> fds;
    for (int32_t i = 0; i < kTimers; ++i) {
      const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
      const timespec period{0, std::chrono::nanoseconds(kTimerPeriod).count()};
      const itimerspec spec{period, period};
      timerfd_settime(fd, 0, &spec, nullptr);
      fds.push_back({fd, POLLIN, 0});
    }
    int64_t wakeups = 0;
    const auto end = std::chrono::steady_clock::now() + kTimerRun;
    while (std::chrono::steady_clock::now() < end) {
      if (poll(fds.data(), fds.size(), 1000) <= 0) continue;
      ++wakeups;
      for (pollfd& fd : fds) {
        uint64_t expirations = 0;
        if (fd.revents & POLLIN) (void)!read(fd.fd, &expirations, sizeof expirations);
      }
    }
    for (const pollfd& fd : fds) close(fd.fd);
    state.counters["wakeups"] = static_cast<double>(wakeups);
    state.SetIterationTime(static_cast<double>(wakeups) / 1000.0);
  }
}

class TimerView : public QVView {
 public:
  void OnTimerEvent(QVEvent&) override { ++fired; }
  int64_t fired = 0;
};

// Twenty view timers of one window, served by the window's one tick.
void TimerWakeups_Views(benchmark::State& state) {
  Session& session = GetSession();
  for (auto _ : state) {
    QVWindow::Pointer window = ShownWindow();
    int64_t wakeups = 0;
    int32_t done = 0;
    const auto end = std::chrono::steady_clock::now() + kTimerRun;
    window->SetTimerCallback([&](QVEvent&) {
      ++wakeups;
      if (std::chrono::steady_clock::now() >= end) done = 1;
    });
    std::vector<std::shared_ptr<TimerView>> views;
    for (int32_t i = 0; i < kTimers; ++i) {
      views.push_back(QVView::MakeShared<TimerView>());
      window->AddView(views.back());
      views.back()->SetTimer(1, QVTimeSecond::FromMilliseconds(kTimerPeriod.count()));
    }
    QVNativeApplication::RunNestedLoop(session.application, done);
    int64_t fired = 0;
    for (const auto& view : views) fired += view->fired;
    if (fired < kTimers * 9) state.SkipWithError("the view timers did not fire");
    state.counters["wakeups"] = static_cast<double>(wakeups);
    state.SetIterationTime(static_cast<double>(wakeups) / 1000.0);
    window->SetTimerCallback(nullptr);
    CloseWindow(window);
  }
}

}  // namespace

BENCHMARK(Moves_Baseline)
    ->Name("Moves/Baseline/depth10x100000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Moves_Root)->Name("Moves/Root/depth10x100000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TimerWakeups_Baseline)
    ->Name("TimerWakeups/Baseline/20x500ms")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TimerWakeups_Views)
    ->Name("TimerWakeups/Views/20x500ms")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
