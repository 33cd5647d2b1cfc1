#pragma once

#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Sent when the application enters its first modal loop and when it leaves the last one.
extern const QVNamedIdentifier ApplicationModalBeginEvent;
extern const QVNamedIdentifier ApplicationModalEndEvent;

// Announces that a loop of its own (a system drag, a system dialog) is about to take over
// the user interface (entering non-zero) or has given it back (entering 0). Loops nest;
// only the outermost entry and exit send events. A leave without an entry is ignored.
void NotifyApplicationModalLoop(int32_t entering);
// The number of modal loops now running; commands are disabled while it is not 0.
int32_t GetApplicationModalLoopDepth();
QVConnection ConnectApplicationModalHandler(uint32_t eventId, const QVEventHandler& handler);

}  // namespace Quivane
