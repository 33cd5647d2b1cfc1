#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/SpinLockGuard.h"

namespace Quivane {

class QVEvent;
class QVEventSender;

// An event held by the pool and the key that names it in messages. The key is a number
// the pool hands out in increasing order and never reuses, so a stale key left in a lost
// or late message can never reach an event pooled later (an address could be reused).
struct SPooledEvent {
  uint64_t key = 0;  // 0 names no event
  std::shared_ptr<QVEvent> event;
};

// Process-wide store of the events on their way from one thread to another. A posting
// thread copies its event in and sends only the key; the receiving thread takes the event
// back out by that key. The pool keeps each event alive exactly until it is taken (or
// until the pool is destroyed at shutdown). Any thread may put and take: the spin lock is
// held only for the map operation.
class QVEventPool {
 public:
  // Creates the instance when there is none.
  static void Create();
  // Deletes the instance, releasing every event still pooled. No other thread may use
  // the pool any more (the application destroys it after its worker threads ended).
  static void Destroy();
  // Throws QVException code 1 when there is no instance.
  static QVEventPool& GetInstance();

  QVEventPool(const QVEventPool&) = delete;
  QVEventPool& operator=(const QVEventPool&) = delete;
  virtual ~QVEventPool();

  // Pools a deep copy of the event under a new key. A failed copy leaves the pool unchanged.
  SPooledEvent PutPooledEvent(const QVEvent& event);
  // Removes and returns the event pooled under key; empty when the key is not pooled.
  std::shared_ptr<QVEvent> TakePooledEvent(uint64_t key);
  // Number of events pooled now.
  size_t GetCount() const;

  // Hands the key to the user-interface thread as a posted call (see
  // QVPostedEventReceiver). When it cannot be posted, the event is taken back and
  // dropped. With wait, returns once the user-interface thread has handled it, and an
  // event it did not take is dropped too. Returns whether the key was delivered.
  bool PostToApplication(const SPooledEvent& pooled, bool wait = false);
  // The deferred delivery of an event sender: pools a copy of the event with a reply
  // signal whose handler dispatches it to the sender, and posts it to the application.
  // The handler is tracked by the sender, so a sender destroyed before the user-interface
  // thread takes the event receives nothing. Returns whether the key was posted.
  bool PostToSender(QVEventSender& sender, const QVEvent& event);

 private:
  QVEventPool() = default;

  mutable SpinLockWord m_lock{0};
  uint64_t m_lastKey = 0;
  std::map<uint64_t, std::shared_ptr<QVEvent>> m_entries;
};

}  // namespace Quivane
