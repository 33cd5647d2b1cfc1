// 100,000 pen device records through the tablet back end, the pen sink and the packet queue
// to the window hook and a view, against handing the same positions to that view directly
// as mouse moves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "appcore/input/PenSinkState.h"
#include "appcore/input/TabletInputState.h"
#include "platform/pen/QVLegacyWinTabWin.h"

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

// The view: takes each position it is given.
struct View {
  double sum = 0.0;
  void OnMove(double x, double y) { sum += x + y; }
};

// A stroke over the whole run: pressure throughout, 20 ms apart so no move is thinned out.
std::vector<SPenDeviceRecord> Script() {
  std::vector<SPenDeviceRecord> records(kRecords);
  for (int32_t i = 0; i < kRecords; ++i) {
    SPenDeviceRecord& r = records[static_cast<size_t>(i)];
    r.deviceId = 9;
    r.rootX = 100.0 + (i % 1000) * 0.5;
    r.rootY = 200.0 + (i % 700) * 0.25;
    r.pressure = 100.0 + i % 900;
    r.time = static_cast<uint32_t>(i) * 20u;
  }
  return records;
}

void PenRecords_Baseline(benchmark::State& state) {
  const std::vector<SPenDeviceRecord> records = Script();
  View view;
  for (auto _ : state) {
    for (const SPenDeviceRecord& r : records) view.OnMove(r.rootX, r.rootY);
    benchmark::DoNotOptimize(view.sum);
  }
}
BENCHMARK(PenRecords_Baseline)->Name("PenRecords/Baseline")->Unit(benchmark::kMillisecond);

void PenRecords_ThroughSinkAndQueue(benchmark::State& state) {
  const std::vector<SPenDeviceRecord> records = Script();
  View view;
  OnePen devices;
  ResetTabletInputState();
  for (auto _ : state) {
    state.PauseTiming();
    CreatePenSink();
    CreateDigitizerPacketQueue();
    GetDigitizerPacketQueue()->SetCorrection(0, 0, 0, 0);
    SetPenPacketWindowHook([&view](uint32_t, const SQVDigitizerPacket& p,
                                   const SDigitizerPacketQueueExtraParameter&) { view.OnMove(p.x, p.y); });
    QVLegacyWinTabWin pen(&devices);
    pen.Open();
    state.ResumeTiming();
    for (const SPenDeviceRecord& r : records) pen.HandleDeviceRecord(r);
    benchmark::DoNotOptimize(view.sum);
    state.PauseTiming();
    SetPenPacketWindowHook({});
    DestroyDigitizerPacketQueue();
    DestroyPenSink();
    state.ResumeTiming();
  }
}
BENCHMARK(PenRecords_ThroughSinkAndQueue)
    ->Name("PenRecords/ThroughSinkAndQueue")
    ->Unit(benchmark::kMillisecond);

}  // namespace
