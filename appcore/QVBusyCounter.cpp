#include "appcore/QVBusyCounter.h"

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSignalMap.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier BusyBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier BusyEndEvent(nullptr, nullptr, 0);

namespace {

std::unique_ptr<QVEventSignalMap> g_busySignals;
int32_t g_busyCount = 0;

void SendBusyEvent(const QVNamedIdentifier& eventId) {
  QVEvent event(static_cast<int32_t>(eventId.GetID()));
  g_busySignals->Emit(eventId.GetID(), event);
}

}  // namespace

void CreateBusySignals() {
  if (!g_busySignals) {
    g_busySignals = std::make_unique<QVEventSignalMap>();
  }
}

void DestroyBusySignals() { g_busySignals.reset(); }

void SetBusy(bool enter) {
  if (!g_busySignals) {
    return;
  }
  if (enter) {
    if (g_busyCount++ == 0) {
      SendBusyEvent(BusyBeginEvent);
    }
  } else if (g_busyCount-- == 1) {
    SendBusyEvent(BusyEndEvent);
  }
}

bool IsBusy() { return g_busyCount > 0; }

QVConnection ConnectBusyHandler(const QVEventHandler& handler, uint32_t eventId) {
  if (!g_busySignals) {
    ThrowQVException(1);
  }
  return g_busySignals->Connect(eventId, handler);
}

}  // namespace Quivane
