#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/QVEventSignal.h"

namespace Quivane {

// Per-id handler table: one signal per event (or command) id, made on first connection
// and kept, even when its handlers are gone, until the map dies. The map itself is not
// locked; each signal guards its own handler list.
class QVEventSignalMap {
 public:
  QVEventSignalMap();
  QVEventSignalMap(const QVEventSignalMap&) = delete;
  QVEventSignalMap& operator=(const QVEventSignalMap&) = delete;
  virtual ~QVEventSignalMap();

  QVConnection Connect(uint32_t id, const QVEventHandler& handler);
  // Calls the handlers of id; 0 when id has no signal (no signal is created then).
  uint32_t Emit(uint32_t id, QVEvent& event) const;
  bool HasSignal(uint32_t id) const { return m_signals.count(id) != 0; }
  bool IsEmpty() const { return m_signals.empty(); }

 private:
  std::map<uint32_t, std::shared_ptr<QVEventSignal>> m_signals;
};

}  // namespace Quivane
