#include "appcore/QVPostedEventReceiver.h"

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSignal.h"

namespace Quivane {

namespace {

QVPostedEventReceiver::Handler& ApplicationHandler() {
  static QVPostedEventReceiver::Handler handler;
  return handler;
}

void Deliver(QVEvent& event) {
  std::shared_ptr<QVEventSignal> reply;
  if (event.GetValue(static_cast<uint32_t>(EventReplySignalKey.GetID()), reply) && reply) {
    (*reply)(event);
    return;
  }
  // A copy, so that a handler that replaces the application handler stays valid.
  QVPostedEventReceiver::Handler handler = ApplicationHandler();
  if (handler) handler(event);
}

}  // namespace

void QVPostedEventReceiver::SetApplicationHandler(Handler handler) {
  ApplicationHandler() = std::move(handler);
}

void QVPostedEventReceiver::Receive(Legacy::QVNativeApplication* /*application*/, uint64_t key) {
  try {
    std::shared_ptr<QVEvent> event = QVEventPool::GetInstance().TakePooledEvent(key);
    if (event) Deliver(*event);
  } catch (...) {
    // Swallowed by design: see the header.
  }
}

}  // namespace Quivane
