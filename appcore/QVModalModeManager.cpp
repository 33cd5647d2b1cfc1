#include "appcore/QVModalModeManager.h"

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVModalMode.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier ModalModeBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ModalModeChangeEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ModalModeEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PreviousModalKindKey(nullptr, nullptr, 0);

namespace {
std::unique_ptr<QVModalModeManager> g_manager;
}

QVModalModeManager::QVModalModeManager() : m_current(nullptr) {}

QVModalModeManager::~QVModalModeManager() = default;

void QVModalModeManager::SetCurrent(QVModalMode* mode) {
  if (mode == m_current) {
    return;
  }
  QVModalMode* previous = m_current;
  m_current = mode;
  const QVNamedIdentifier& eventId =
      !previous ? ModalModeBeginEvent : (mode ? ModalModeChangeEvent : ModalModeEndEvent);
  QVEvent event(eventId.GetID());
  event.SetValue(static_cast<uint32_t>(PreviousModalKindKey.GetID()),
                 static_cast<int64_t>(previous ? previous->GetKind() : 0));
  m_handlers.Emit(static_cast<uint32_t>(eventId.GetID()), event);
}

QVConnection QVModalModeManager::Connect(uint32_t eventId, const QVEventHandler& handler) {
  return m_handlers.Connect(eventId, handler);
}

void CreateModalModeManager() {
  if (!g_manager) {
    g_manager = std::make_unique<QVModalModeManager>();
  }
}

void DestroyModalModeManager() { g_manager.reset(); }

QVModalModeManager& GetModalModeManager() {
  if (!g_manager) {
    ThrowQVException(1);
  }
  return *g_manager;
}

QVModalMode* GetCurrentModalMode() { return GetModalModeManager().GetCurrent(); }

bool IsModalModeActive() { return GetCurrentModalMode() != nullptr; }

uint32_t GetCurrentModalKind() {
  QVModalMode* mode = GetCurrentModalMode();
  return mode ? mode->GetKind() : 0;
}

bool IsCategoryBlocked(int32_t category) {
  QVModalMode* mode = GetCurrentModalMode();
  if (!mode) {
    return false;
  }
  if (category < 1 || category > 10) {
    return true;
  }
  return (mode->GetKind() & (1u << (category + 1))) == 0;
}

uint32_t SendToCurrentModalMode(QVEvent& event) {
  QVModalMode* mode = GetCurrentModalMode();
  return mode ? mode->Emit(event) : 0;
}

QVConnection ConnectModalModeHandler(uint32_t eventId, const QVEventHandler& handler) {
  return GetModalModeManager().Connect(eventId, handler);
}

int32_t GetPreviousModalKind(const QVEvent& event) {
  int32_t kind = 0;
  event.GetParameterInt64(static_cast<uint32_t>(PreviousModalKindKey.GetID()), kind);
  return kind;
}

}  // namespace Quivane
