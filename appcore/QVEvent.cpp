#include "appcore/QVEvent.h"

namespace Quivane {

const QVNamedIdentifier EventViewKey(nullptr, nullptr, 0);
const QVNamedIdentifier EventReplySignalKey(nullptr, nullptr, 0);
const QVNamedIdentifier EventControllerKey(nullptr, nullptr, 0);

QVEvent::QVEvent() : m_eventId(0) {}

QVEvent::QVEvent(int32_t eventId) : m_eventId(eventId) {}

QVEvent::QVEvent(const QVEvent& other) = default;

QVEvent& QVEvent::operator=(const QVEvent& other) {
  if (this != &other) {
    m_parameters = other.m_parameters;
    m_eventId = other.m_eventId;
  }
  return *this;
}

QVEvent::~QVEvent() = default;

void QVEvent::EraseValue(uint32_t key) { m_parameters.Erase(key); }

void QVEvent::CopyValue(uint32_t key, const QVEvent& source, uint32_t sourceKey) {
  QVAnyValue clone(source.m_parameters.Find(sourceKey));
  m_parameters.Set(key, clone);
}

bool QVEvent::GetUInt32(uint32_t key, uint32_t& out) const {
  if (!m_parameters.GetValue(key, out)) {
    out = 0;
    return false;
  }
  return true;
}

bool QVEvent::GetParameterInt64(uint32_t key, int32_t& out) const {
  int64_t value = 0;
  if (!m_parameters.GetValue(key, value)) {
    out = 0;
    return false;
  }
  out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  return true;
}

void QVEvent::SetController(const std::shared_ptr<QVController>& controller) {
  m_parameters.SetController(EventControllerKey.GetID(), controller);
}

std::shared_ptr<QVController> QVEvent::GetController() const {
  std::shared_ptr<QVController> controller;
  m_parameters.GetController(EventControllerKey.GetID(), controller);
  return controller;
}

}  // namespace Quivane
