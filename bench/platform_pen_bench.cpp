// 100,000 pen device records through the tablet back end, the pen sink, the packet queue and
// a real top-level window to a view that takes pen input, against dispatching the same mouse
// events (a press, moves, a release at the same positions) to that view directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/PenSinkState.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/TabletInputState.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/pen/QVLegacyWinTabWin.h"
#include "platform/posix/QVNativeApplication.h"

namespace {

using namespace Quivane;
using namespace Quivane::Legacy;

constexpr int32_t kRecords = 100000;

class OnePen : public QVPenDeviceSource {
 public:
  std::vector<SPenDevice> ListPenDevices() override {
    SPenDevice d;
    d.id = 9;
    d.name = "Wacom Pen";
    d.x = {true, 0.0, 32000.0};
    d.y = {true, 0.0, 20000.0};
    d.pressure = {true, 0.0, 1023.0};
    return {d};
  }
  void SelectDevice(int32_t, bool) override {}
};

// The view: takes the position of every move and button event it is given.
class SummingView : public QVView {
 public:
  void OnMouseMove(QVEvent& event) override { Take(event); }
  void OnLeftButton(QVEvent& event) override { Take(event); }
  double sum = 0.0;
  int64_t events = 0;

 private:
  void Take(const QVEvent& event) {
    const SPointD p = QVMouseEventParameter(event).GetWindowPosition();
    sum += p.x + p.y;
    ++events;
  }
};

// A window over the in-memory back end holding one pen view, with what a window needs.
class PenWindow {
 public:
  PenWindow() {
    static const bool swapReady = InitializeSwapMemory() == 1;
    (void)swapReady;
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    QVApplicationColor::Create();
    CreateModalModeManager();
    QVWindowBackEnd::Install(std::make_unique<QVHeadlessBackEnd>());
    QVWindowRegistry::Create();
    ResetTabletInputState();
    window = QVWindow::Create({1, 0, 7, 0});
    window->SetFrame(SRect{0, 0, 1200, 900});
    window->SetVisible(true);
    view = QVView::MakeShared<SummingView>();
    window->AddView(view);
    view->Move(SRect{0, 0, 1000, 800});
    SetViewPenInput(*view, true);
    QVNativeApplication::DrainMessages();
    NativeWindowClientToScreen(window->GetNativeWindow(), originX, originY, 0, 0);
  }
  ~PenWindow() {
    window.reset();
    view.reset();
    QVWindowRegistry::Destroy();
    QVWindowBackEnd::Install(nullptr);
    DestroyModalModeManager();
    QVApplicationColor::Destroy();
    QVEventPool::Destroy();
    ResetTabletInputState();
  }

  QVWindow::Pointer window;
  std::shared_ptr<SummingView> view;
  int32_t originX = 0;
  int32_t originY = 0;
};

// Client positions of a stroke over the whole run, 20 ms apart so no move is thinned out;
// the last record lifts the pen.
struct Point {
  double x;
  double y;
  double pressure;
};
std::vector<Point> Stroke() {
  std::vector<Point> points(kRecords);
  for (int32_t i = 0; i < kRecords; ++i)
    points[static_cast<size_t>(i)] = {100.0 + (i % 1000) * 0.5, 200.0 + (i % 700) * 0.25,
                                      i + 1 < kRecords ? 100.0 + i % 900 : 0.0};
  return points;
}

void PenRecords_Baseline(benchmark::State& state) {
  PenWindow env;
  const std::vector<Point> stroke = Stroke();
  for (auto _ : state) {
    for (size_t i = 0; i < stroke.size(); ++i) {
      const int32_t id = i == 0
                             ? MouseLeftDownEvent.GetID()
                             : (i + 1 == stroke.size() ? MouseLeftUpEvent.GetID() : MouseMoveEvent.GetID());
      QVMouseEventParameter mouse(id);
      mouse.SetWindowPosition(SPointD{stroke[i].x, stroke[i].y});
      mouse.SetPressure(stroke[i].pressure / 1023.0);
      QVEvent event;
      mouse.WriteToEvent(event);
      env.view->DispatchEvent(event);
    }
    benchmark::DoNotOptimize(env.view->sum);
  }
  state.counters["events"] = static_cast<double>(env.view->events) / static_cast<double>(state.iterations());
}
BENCHMARK(PenRecords_Baseline)->Name("PenRecords/Baseline")->Unit(benchmark::kMillisecond);

void PenRecords_ThroughWindow(benchmark::State& state) {
  PenWindow env;
  const std::vector<Point> stroke = Stroke();
  std::vector<SPenDeviceRecord> records(stroke.size());
  for (size_t i = 0; i < stroke.size(); ++i) {
    records[i].deviceId = 9;
    records[i].rootX = env.originX + stroke[i].x;
    records[i].rootY = env.originY + stroke[i].y;
    records[i].pressure = stroke[i].pressure;
    records[i].time = static_cast<uint32_t>(i) * 20u;
  }
  OnePen devices;
  for (auto _ : state) {
    state.PauseTiming();
    CreatePenSink();
    CreateDigitizerPacketQueue();
    GetDigitizerPacketQueue()->SetCorrection(0, 0, 0, 0);
    QVLegacyWinTabWin pen(&devices);
    pen.Open();
    state.ResumeTiming();
    for (const SPenDeviceRecord& r : records) pen.HandleDeviceRecord(r);
    benchmark::DoNotOptimize(env.view->sum);
    state.PauseTiming();
    DestroyDigitizerPacketQueue();
    DestroyPenSink();
    state.ResumeTiming();
  }
  state.counters["events"] = static_cast<double>(env.view->events) / static_cast<double>(state.iterations());
}
BENCHMARK(PenRecords_ThroughWindow)->Name("PenRecords/ThroughWindow")->Unit(benchmark::kMillisecond);

}  // namespace
