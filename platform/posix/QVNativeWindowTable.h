#pragma once

#include <functional>
#include <memory>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

class QVMessageQueue;

// Process-wide table of native windows: each has a procedure and belongs to the thread
// that registered it, whose queue receives the window's messages.
class QVNativeWindowTable {
 public:
  using Procedure = std::function<int64_t(const SNativeMessage&)>;

  // Registers a window owned by the calling thread and returns its number (never 0).
  static NativeWindow Register(Procedure procedure);
  static void Unregister(NativeWindow window);
  static bool Exists(NativeWindow window);

  // Calls the window's procedure on the calling thread; 0 for an unknown window.
  static int64_t Dispatch(const SNativeMessage& message);
  // Queues the message on the owning thread; false for an unknown window or an ended owner.
  static bool Post(const SNativeMessage& message);
  // Runs the message on the owning thread and returns the procedure's result.
  static int64_t Send(const SNativeMessage& message);

 private:
  static std::shared_ptr<QVMessageQueue> OwnerQueue(NativeWindow window);
};

}  // namespace Quivane::Legacy
