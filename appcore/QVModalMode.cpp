#include "appcore/QVModalMode.h"

#include "appcore/QVEvent.h"
#include "appcore/QVModalModeManager.h"

namespace Quivane {

QVModalMode::QVModalMode(int32_t standalone, uint32_t kind)
    : m_next(nullptr), m_previous(nullptr), m_kind(kind) {
  if (standalone == 0) {
    Activate();
  }
}

QVModalMode::~QVModalMode() {
  try {
    Unlink();
  } catch (...) {
    // A destructor must not throw; the mode has left the stack before any handler runs.
  }
}

void QVModalMode::Activate() {
  QVModalModeManager& manager = GetModalModeManager();
  QVModalMode* current = manager.GetCurrent();
  if (current == this) {
    return;
  }
  DetachFromNeighbours();
  m_next = current;
  if (current) {
    current->m_previous = this;
  }
  manager.SetCurrent(this);
}

void QVModalMode::Unlink() {
  QVModalMode* below = m_next;
  const bool onTop = m_previous == nullptr;
  const bool alone = !m_next && !m_previous;
  DetachFromNeighbours();
  // Links are settled before the notification goes out, so a handler that throws
  // leaves a consistent stack behind.
  if (alone) {
    QVModalModeManager& manager = GetModalModeManager();
    if (manager.GetCurrent() == this) {
      manager.SetCurrent(nullptr);
    }
  } else if (onTop) {
    GetModalModeManager().SetCurrent(below);
  }
}

bool QVModalMode::IsInactive() const { return !m_next && !m_previous && GetCurrentModalMode() != this; }

QVConnection QVModalMode::Connect(uint32_t eventId, const QVEventHandler& handler) {
  return m_handlers.Connect(eventId, handler);
}

uint32_t QVModalMode::Emit(QVEvent& event) const {
  return m_handlers.Emit(static_cast<uint32_t>(event.GetEventID()), event);
}

void QVModalMode::DetachFromNeighbours() {
  if (m_previous) {
    m_previous->m_next = m_next;
  }
  if (m_next) {
    m_next->m_previous = m_previous;
  }
  m_next = nullptr;
  m_previous = nullptr;
}

}  // namespace Quivane
