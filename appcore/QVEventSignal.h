#pragma once

#include <boost/signals2.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/QVEventSignalMutex.h"
#include "appcore/QVSignalCombinerOr.h"

namespace Quivane {

class QVEvent;

// The signal every event handler connects to: handlers take the event and return
// non-zero when they handled it; results are OR-ed. Handlers run without the signal's
// lock held, so a handler may connect or disconnect handlers of the same signal.
using QVEventSignal = boost::signals2::signal<
    uint32_t(QVEvent&), QVSignalCombinerOr, int, std::less<int>, std::function<uint32_t(QVEvent&)>,
    boost::function<uint32_t(const boost::signals2::connection&, QVEvent&)>, QVEventSignalMutex>;
using QVEventHandler = QVEventSignal::slot_type;
using QVConnection = boost::signals2::connection;

// A handler that calls method on target while target lives; once target is destroyed
// the handler is skipped and its connection dropped, never called on a dead object.
// The handler locks its own weak reference instead of registering it for tracking: the
// signal's tracking of a std::weak_ptr allocates a wrapper for every lock, on every
// send. As with tracking, the locked reference keeps the target alive while the handler
// runs, and throwing expired_slot makes the signal drop the connection and the combiner
// skip the handler; the connection only reads as disconnected once a send has met it.
template <class T>
QVEventHandler BindEventHandler(const std::shared_ptr<T>& target, uint32_t (T::*method)(QVEvent&)) {
  return QVEventHandler([weak = std::weak_ptr<T>(target), method](QVEvent& event) -> uint32_t {
    const std::shared_ptr<T> object = weak.lock();
    if (!object) throw boost::signals2::expired_slot();
    return (object.get()->*method)(event);
  });
}

}  // namespace Quivane
