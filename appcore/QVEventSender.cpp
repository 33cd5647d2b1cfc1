#include "appcore/QVEventSender.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"

namespace Quivane {

QVEventSender::QVEventSender() = default;

QVEventSender::~QVEventSender() = default;

void QVEventSender::SetOwnerRoutine(Routine routine) { m_ownerRoutine = std::move(routine); }

QVConnection QVEventSender::ConnectEvent(int32_t eventId, const QVEventHandler& handler) {
  return m_byEventId.Connect(static_cast<uint32_t>(eventId), handler);
}

QVConnection QVEventSender::ConnectAllEvents(const QVEventHandler& handler) {
  QVConnection connection = m_allEvents.connect(handler);
  m_catchAllConnected = true;
  return connection;
}

uint32_t QVEventSender::Send(QVEvent& event) {
  uint32_t result = m_byEventId.Emit(static_cast<uint32_t>(event.GetEventID()), event);
  if (result != 0 || !m_catchAllConnected) {
    return result;
  }
  return m_allEvents(event);
}

uint32_t QVEventSender::Dispatch(QVEvent& event) {
  if (m_ownerRoutine) {
    return m_ownerRoutine(event);
  }
  if (m_allEvents.empty() && m_byEventId.IsEmpty()) {
    return 0;
  }
  return Send(event);
}

bool QVEventSender::IsConnected() const { return !m_allEvents.empty() || !m_byEventId.IsEmpty(); }

void QVEventSender::Post(const QVEvent& event) { QVEventPool::GetInstance().PostToSender(*this, event); }

}  // namespace Quivane
