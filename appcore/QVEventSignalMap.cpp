#include "appcore/QVEventSignalMap.h"

namespace Quivane {

QVEventSignalMap::QVEventSignalMap() = default;

QVEventSignalMap::~QVEventSignalMap() = default;

QVConnection QVEventSignalMap::Connect(uint32_t id, const QVEventHandler& handler) {
  auto it = m_signals.find(id);
  if (it == m_signals.end()) {
    it = m_signals.emplace(id, std::make_shared<QVEventSignal>()).first;
  }
  return it->second->connect(handler);
}

uint32_t QVEventSignalMap::Emit(uint32_t id, QVEvent& event) const {
  auto it = m_signals.find(id);
  if (it == m_signals.end()) {
    return 0;
  }
  // A handler may destroy the map's owner; the signal stays alive until it returns.
  std::shared_ptr<QVEventSignal> signal = it->second;
  return (*signal)(event);
}

}  // namespace Quivane
