#include "appcore/QVApplicationModalLoop.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

const QVNamedIdentifier ApplicationModalBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ApplicationModalEndEvent(nullptr, nullptr, 0);

namespace {

// User-interface thread only, like the loops it counts.
int32_t g_modalDepth = 0;

QVEventSignalMap& ModalSignals() {
  static QVEventSignalMap signals;
  return signals;
}

void SendModalEvent(const QVNamedIdentifier& eventId) {
  QVEvent event(eventId.GetID());
  ModalSignals().Emit(eventId.GetID(), event);
}

}  // namespace

void NotifyApplicationModalLoop(int32_t entering) {
  if (entering != 0) {
    if (g_modalDepth++ == 0) SendModalEvent(ApplicationModalBeginEvent);
  } else if (g_modalDepth > 0 && --g_modalDepth == 0) {
    SendModalEvent(ApplicationModalEndEvent);
  }
}

int32_t GetApplicationModalLoopDepth() { return g_modalDepth; }

QVConnection ConnectApplicationModalHandler(uint32_t eventId, const QVEventHandler& handler) {
  return ModalSignals().Connect(eventId, handler);
}

}  // namespace Quivane
