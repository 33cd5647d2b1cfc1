#include "gui/controls/ToolOptionMetrics.h"

#include <array>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVException.h"
#include "gui/view/QVView.h"

namespace Quivane {

const QVNamedIdentifier kToolOptionControlCommand(nullptr, nullptr, 0);

namespace {

enum class Axis { kHorizontal, kVertical };

struct SMetricBase {
  Axis axis;
  int32_t length;
};

// Entries that share axis and base stay separate entries: the control's layout reads each
// by its own place.
constexpr std::array<SMetricBase, kToolOptionMetricCount> kBases = {{
    {Axis::kVertical, 14},
    {Axis::kHorizontal, 11},
    {Axis::kHorizontal, 16},
    {Axis::kHorizontal, 1},
    {Axis::kHorizontal, 2},
    {Axis::kHorizontal, 1},
    {Axis::kVertical, 11},
    {Axis::kVertical, 20},
    {Axis::kVertical, 14},
    {Axis::kVertical, 6},
    {Axis::kVertical, 6},
    {Axis::kVertical, 14},
}};

std::array<int32_t, kToolOptionMetricCount> g_metrics = {};
bool g_metricsComputed = false;

}  // namespace

void InitToolOptionMetrics() {
  for (size_t i = 0; i < kBases.size(); ++i) {
    const SMetricBase& base = kBases[i];
    g_metrics[i] =
        base.axis == Axis::kHorizontal ? ScaleToDisplayX(base.length) : ScaleToDisplayY(base.length);
  }
}

void EnsureToolOptionMetrics() {
  if (g_metricsComputed) return;
  InitToolOptionMetrics();
  g_metricsComputed = true;
}

int32_t GetToolOptionMetric(int32_t entry) {
  if (entry < 1 || entry > kToolOptionMetricCount) ThrowQVException(2);
  return g_metrics[entry - 1];
}

uint32_t ToolOptionEventCallback(QVView& view, QVEvent& event) {
  if (event.GetEventID() == ContextMenuEvent.GetID()) {
    view.OnContextMenu(event);
  } else {
    view.SendCommand(static_cast<uint32_t>(kToolOptionControlCommand.GetID()));
  }
  return 0;
}

QVConnection ConnectToolOptionEventCallback(const std::shared_ptr<QVView>& view, int32_t eventId,
                                            const std::shared_ptr<void>& tracked) {
  // The view's own sender holds the handler, so the handler holds the view weakly.
  QVEventHandler handler([weak = std::weak_ptr<QVView>(view)](QVEvent& event) -> uint32_t {
    const std::shared_ptr<QVView> target = weak.lock();
    if (!target) throw boost::signals2::expired_slot();
    return ToolOptionEventCallback(*target, event);
  });
  handler.track_foreign(tracked);
  return view->GetEventSender().ConnectEvent(eventId, handler);
}

}  // namespace Quivane
