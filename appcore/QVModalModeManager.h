#pragma once

#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVModalMode;

// Notifications of a change of the current mode; each carries the kind of the mode that
// was current before under PreviousModalKindKey (a signed 64-bit value, 0 for none).
extern const QVNamedIdentifier ModalModeBeginEvent;
extern const QVNamedIdentifier ModalModeChangeEvent;
extern const QVNamedIdentifier ModalModeEndEvent;
extern const QVNamedIdentifier PreviousModalKindKey;

// Holds the current modal mode and announces every change of it.
class QVModalModeManager {
 public:
  QVModalModeManager();
  QVModalModeManager(const QVModalModeManager&) = delete;
  QVModalModeManager& operator=(const QVModalModeManager&) = delete;
  virtual ~QVModalModeManager();

  QVModalMode* GetCurrent() const { return m_current; }
  // Makes mode (or none) current and sends begin, change or end.
  void SetCurrent(QVModalMode* mode);
  QVConnection Connect(uint32_t eventId, const QVEventHandler& handler);

 private:
  QVEventSignalMap m_handlers;
  QVModalMode* m_current;
};

// The process-wide manager; created only when none exists.
void CreateModalModeManager();
void DestroyModalModeManager();
// QVException code 1 when the manager does not exist.
QVModalModeManager& GetModalModeManager();

QVModalMode* GetCurrentModalMode();
bool IsModalModeActive();
uint32_t GetCurrentModalKind();
// Whether a work view of category 1..10 is blocked: not while no mode is current,
// else unless the current kind has bit (category + 1) set. Other categories are blocked.
bool IsCategoryBlocked(int32_t category);
uint32_t SendToCurrentModalMode(QVEvent& event);
QVConnection ConnectModalModeHandler(uint32_t eventId, const QVEventHandler& handler);
int32_t GetPreviousModalKind(const QVEvent& event);

}  // namespace Quivane
