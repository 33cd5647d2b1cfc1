#include "foundation/QVJobSubmission.h"

#include <memory>

#include "appcore/QVEvent.h"

namespace Quivane {

namespace {

uint32_t Key(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

}  // namespace

int64_t SubmitJob(boost::signals2::connection& connection, QVJobFunction function, const QVEvent& request,
                  std::function<uint32_t(QVEvent&)> handler, int32_t jobClass) {
  QVJobThread& jobThread = GetJobThread();
  auto signal = std::make_shared<QVJobSignal>();
  connection = signal->connect(std::move(handler));
  QVEvent copy(request);
  copy.SetValue(Key(JobSignalKey), signal);
  return jobThread.Submit(std::move(function), copy, jobClass);
}

uint32_t DispatchJobNotification(const QVEvent& event) {
  std::shared_ptr<QVJobSignal> signal;
  if (!event.GetValue(Key(JobSignalKey), signal) || !signal) return 0;
  QVEvent copy(event);
  copy.EraseValue(Key(JobMessageKindKey));
  copy.EraseValue(Key(JobClassKey));
  copy.EraseValue(Key(JobFunctionKey));
  copy.EraseValue(Key(JobSignalKey));
  if (signal->empty()) return 0;
  return (*signal)(copy);
}

}  // namespace Quivane
