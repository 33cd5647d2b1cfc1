#pragma once

#include <cstdint>
#include <functional>

#include "foundation/QVJobThread.h"

namespace Quivane {

class QVEvent;

// The public way to run background work: submits function with a copy of request and
// connects handler to the job's completion signal, whose connection the caller gets.
// The handler runs on the user-interface thread for each notification of the job
// (progress, completion, cancellation). Returns the job id. Throws QVException code 1
// when there is no job manager, before anything is made.
int64_t SubmitJob(boost::signals2::connection& connection, QVJobFunction function, const QVEvent& request,
                  std::function<uint32_t(QVEvent&)> handler, int32_t jobClass);

// On the user-interface thread, for an event with id JobNotificationEventID: fires the
// job's completion signal with a copy of the event stripped of the manager's own keys.
// Returns the last handler's result, 0 when there is no signal or handler.
uint32_t DispatchJobNotification(const QVEvent& event);

}  // namespace Quivane
