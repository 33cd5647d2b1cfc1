#pragma once

#include <cstdint>
#include <functional>

namespace Quivane::Legacy {
class QVNativeApplication;
}

namespace Quivane {

class QVEvent;

// The user-interface thread's end of posted events: the native application hands it each
// posted-call key, it takes the event out of the event pool and delivers it. An event
// posted by an event sender goes back to that sender through its reply signal; any other
// event goes to the handler the application installs. Runs on the user-interface thread.
class QVPostedEventReceiver {
 public:
  using Handler = std::function<void(QVEvent&)>;

  // The application's own handling of posted events without a reply signal; an empty
  // handler drops them.
  static void SetApplicationHandler(Handler handler);

  // Fits the posted-call slot of the native application's callback table. A key whose
  // event is gone (or a missing pool) does nothing. Exceptions thrown by the delivery are
  // swallowed: one failing handler must not stop the message loop.
  static void Receive(Legacy::QVNativeApplication* application, uint64_t key);
};

}  // namespace Quivane
