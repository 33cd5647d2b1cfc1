#pragma once

#include <array>
#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

class QVEvent;

// Receives the keyboard and input-method events no window consumed, remembers which keys
// it saw go down, and says whether plain keys may still act as shortcuts. Linked
// dispatchers form one process-wide chain, newest first; only the front receives events.
// A dispatcher that was away from the front learns, when it gets there again, about the
// keys released meanwhile, so that no key stays down for it.
class QVKeyboardDispatcher {
 public:
  // With standalone 0 the dispatcher joins the front of the chain at once. releaseKeys:
  // keys released while it was not at the front reach its handlers as key-ups when it
  // returns there. keepPlainKeys: while it is the front, keys without Ctrl or Alt are
  // kept for typing and are no shortcuts.
  QVKeyboardDispatcher(int32_t standalone, int32_t releaseKeys, int32_t keepPlainKeys);
  QVKeyboardDispatcher(const QVKeyboardDispatcher&) = delete;
  QVKeyboardDispatcher& operator=(const QVKeyboardDispatcher&) = delete;
  // Unlinks, reporting released keys to the new front.
  virtual ~QVKeyboardDispatcher();

  QVConnection Connect(uint32_t eventId, const QVEventHandler& handler);
  // Records key-downs and key-ups with codes below 256 in this dispatcher's and the
  // shared key table, then offers the event to the handlers of its id. 0 for events
  // that are neither keyboard nor input-method events.
  uint32_t Dispatch(QVEvent& event);

  // Moves the dispatcher to the front (unless it is there) and reports released keys to it.
  void MoveToFront();
  // Leaves the chain; when it was the front and report is set, the new front learns of
  // the keys released while it was away.
  void Unlink(bool report);
  bool IsKeyDown(uint32_t keyCode) const { return keyCode < kKeyCount && m_keysDown[keyCode] != 0; }

  static QVKeyboardDispatcher* GetFront();

 private:
  static constexpr uint32_t kKeyCount = 256;

  friend void SyncFrontKeys();
  friend bool AllowsShortcut(const QVEvent& event);

  bool IsLinked() const;
  void ReportReleasedKeys();

  QVEventSignalMap m_handlers;
  QVKeyboardDispatcher* m_next = nullptr;
  QVKeyboardDispatcher* m_previous = nullptr;
  int32_t m_releaseKeys;
  int32_t m_keepPlainKeys;
  std::array<uint8_t, kKeyCount> m_keysDown{};
};

// Delivers to the front dispatcher; 0 when the chain is empty.
uint32_t DispatchKeyboardEvent(QVEvent& event);
// The chain is not empty and the event is a keyboard or an input-method event.
bool WantsKeyboardEvent(const QVEvent& event);
// Records in the shared key table only, for events a window consumed: first presses
// (repeat 1) and releases of codes below 256.
void TrackKeyboardEvent(const QVEvent& event);
// False only for a keyboard event with no modifier or Shift alone while the front keeps
// plain keys.
bool AllowsShortcut(const QVEvent& event);
// Reports the keys released meanwhile to the front dispatcher.
void SyncFrontKeys();
// Whether the shared table, fed by every keyboard event passing through here, has the key down.
bool IsSharedKeyDown(uint32_t keyCode);

}  // namespace Quivane
