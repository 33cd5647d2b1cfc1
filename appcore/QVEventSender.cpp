#include "appcore/QVEventSender.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"

namespace Quivane {

QVEventSender::QVEventSender() = default;

QVEventSender::~QVEventSender() = default;

void QVEventSender::SetOwnerRoutine(Routine routine) { m_ownerRoutine = std::move(routine); }

QVConnection QVEventSender::ConnectEvent(int32_t eventId, const QVEventHandler& handler) {
  QVConnection connection = m_byEventId.Connect(static_cast<uint32_t>(eventId), handler);
  m_perIdConnected.store(true, std::memory_order_release);
  return connection;
}

QVConnection QVEventSender::ConnectAllEvents(const QVEventHandler& handler) {
  QVConnection connection = m_allEvents.connect(handler);
  m_catchAllConnected.store(true, std::memory_order_release);
  return connection;
}

uint32_t QVEventSender::Send(QVEvent& event) {
  // Most senders of views and controllers have no per-id handler at all.
  uint32_t result = m_perIdConnected.load(std::memory_order_acquire)
                        ? m_byEventId.Emit(static_cast<uint32_t>(event.GetEventID()), event)
                        : 0;
  if (result != 0 || !m_catchAllConnected.load(std::memory_order_acquire)) {
    return result;
  }
  return m_allEvents(event);
}

uint32_t QVEventSender::Dispatch(QVEvent& event) {
  if (m_ownerRoutine) {
    return m_ownerRoutine(event);
  }
  if (!IsConnected()) {
    return 0;
  }
  return Send(event);
}

void QVEventSender::Post(const QVEvent& event) { QVEventPool::GetInstance().PostToSender(*this, event); }

}  // namespace Quivane
