#pragma once

#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

class QVEvent;

// A named state of the whole program during which parts of the interface must not act.
// Modes stack in order of activation; the top one is current. Its kind bits are read by
// its users (work views, the application's command filter).
class QVModalMode {
 public:
  // Unless standalone is non-zero the mode is activated at once.
  QVModalMode(int32_t standalone, uint32_t kind);
  QVModalMode(const QVModalMode&) = delete;
  QVModalMode& operator=(const QVModalMode&) = delete;
  // Leaves the stack; a failing handler of the resulting notification is ignored here.
  virtual ~QVModalMode();

  // Puts the mode on top of the stack (also when it was lower down) and makes it current.
  void Activate();
  void Unlink();
  bool IsInactive() const;

  uint32_t GetKind() const { return m_kind; }

  QVConnection Connect(uint32_t eventId, const QVEventHandler& handler);
  // The OR of the results of the mode's handlers for the event's id.
  uint32_t Emit(QVEvent& event) const;

 private:
  void DetachFromNeighbours();

  QVEventSignalMap m_handlers;
  QVModalMode* m_next;      // the mode below
  QVModalMode* m_previous;  // the mode above
  uint32_t m_kind;
};

}  // namespace Quivane
