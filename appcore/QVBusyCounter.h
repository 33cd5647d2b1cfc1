#pragma once

#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Sent when the count of nested long operations rises from 0, and when it returns to 0.
extern const QVNamedIdentifier BusyBeginEvent;
extern const QVNamedIdentifier BusyEndEvent;

// The process-wide signals of the busy counter; the application makes them at start-up.
void CreateBusySignals();
void DestroyBusySignals();

// Enters or leaves one long operation; does nothing while the busy signals do not exist.
void SetBusy(bool enter);
bool IsBusy();
// QVException code 1 when the busy signals do not exist.
QVConnection ConnectBusyHandler(const QVEventHandler& handler, uint32_t eventId);

}  // namespace Quivane
