#pragma once

#include <boost/signals2.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/QVSignalCombinerOr.h"

namespace Quivane {

class QVEvent;

// The signal every event handler connects to: handlers take the event and return
// non-zero when they handled it; results are OR-ed. Handlers run without the signal's
// lock held, so a handler may connect or disconnect handlers of the same signal.
using QVEventSignal = boost::signals2::signal<uint32_t(QVEvent&), QVSignalCombinerOr, int, std::less<int>,
                                              std::function<uint32_t(QVEvent&)>>;
using QVEventHandler = QVEventSignal::slot_type;
using QVConnection = boost::signals2::connection;

// A handler that calls method on target while target lives; once target is destroyed
// the handler is skipped and its connection dropped, never called on a dead object.
template <class T>
QVEventHandler BindEventHandler(const std::shared_ptr<T>& target, uint32_t (T::*method)(QVEvent&)) {
  T* object = target.get();
  QVEventHandler handler([object, method](QVEvent& event) { return (object->*method)(event); });
  handler.track_foreign(std::weak_ptr<T>(target));
  return handler;
}

}  // namespace Quivane
