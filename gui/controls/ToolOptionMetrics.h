#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVEventSignal.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVView;

// The layout lengths every tool option control shares, in device pixels: twelve base
// lengths scaled by the display scale of the moment they are computed.
inline constexpr int32_t kToolOptionMetricCount = 12;

// Fills the twelve entries from the current display scale.
void InitToolOptionMetrics();
// What a tool option control's constructor calls: the first call computes the table, later
// ones keep it even when the display scale changed since. User-interface thread only.
void EnsureToolOptionMetrics();
// Entry 1 to 12; QVException 2 for any other entry.
int32_t GetToolOptionMetric(int32_t entry);

// The command a tool option control sends itself for events of its watched view.
extern const QVNamedIdentifier kToolOptionControlCommand;

// A context-menu release goes to the view's OnContextMenu; any other event becomes the
// command kToolOptionControlCommand sent to the view. Always 0: the event stays unhandled.
uint32_t ToolOptionEventCallback(QVView& view, QVEvent& event);
// Connects the callback, bound to `view`, to the view's events of `eventId`. The connection
// keeps neither alive and ends when `tracked` is destroyed.
QVConnection ConnectToolOptionEventCallback(const std::shared_ptr<QVView>& view, int32_t eventId,
                                            const std::shared_ptr<void>& tracked);

}  // namespace Quivane
