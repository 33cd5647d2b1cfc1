#pragma once

#include <atomic>
#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <functional>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

class QVEvent;

// The hub through which an owner (application, model, controller, view) delivers events
// to handlers connected for one event id or for all events. Handlers bound to the
// sender's owner through trackable expire when the sender dies.
class QVEventSender : public boost::signals2::trackable {
 public:
  using Routine = std::function<uint32_t(QVEvent&)>;

  QVEventSender();
  // Binds the owner's delivery routine, which then replaces the default delivery.
  template <class Owner>
  QVEventSender(Owner* owner, uint32_t (Owner::*routine)(QVEvent&))
      : m_ownerRoutine([owner, routine](QVEvent& event) { return (owner->*routine)(event); }) {}
  QVEventSender(const QVEventSender&) = delete;
  QVEventSender& operator=(const QVEventSender&) = delete;
  virtual ~QVEventSender();

  void SetOwnerRoutine(Routine routine);

  QVConnection ConnectEvent(int32_t eventId, const QVEventHandler& handler);
  QVConnection ConnectAllEvents(const QVEventHandler& handler);

  // Per-id handlers first; the catch-all handlers only when none of them handled it.
  uint32_t Send(QVEvent& event);
  // The owner routine when one is bound, else Send.
  uint32_t Dispatch(QVEvent& event);
  // Delivers a copy through Dispatch later, on the user-interface thread, by way of the
  // event pool; a sender destroyed before then receives nothing.
  void Post(const QVEvent& event);

  // True once any per-id signal exists (even emptied) or a catch-all handler is connected.
  // Owners ask it before every delivery, so it reads atomic flags and takes the catch-all
  // signal's lock only when a catch-all handler was ever connected.
  bool IsConnected() const {
    if (m_perIdConnected.load(std::memory_order_acquire)) return true;
    return m_catchAllConnected.load(std::memory_order_acquire) && !m_allEvents.empty();
  }

 private:
  Routine m_ownerRoutine;
  QVEventSignal m_allEvents;
  // Most senders never get a catch-all handler; they skip invoking that signal, which
  // costs as much as a handler call would.
  std::atomic<bool> m_catchAllConnected{false};
  // Set once the first per-id signal exists; such a signal is never removed.
  std::atomic<bool> m_perIdConnected{false};
  QVEventSignalMap m_byEventId;
};

}  // namespace Quivane
