#pragma once

#include <functional>

#include "appcore/QVEvent.h"
#include "foundation/QVThread.h"

namespace Quivane {

// One background job: a thread of its own that runs the job manager's runner on a copy
// of the job's request event, which then carries the job's parameters and results.
class QVJob : public QVThread {
 public:
  using SHandler = std::function<void(QVEvent&)>;

  QVJob();
  // Waits for the thread before the event and handler it uses go away.
  ~QVJob() override;

  // Keeps handler and a copy of request, then starts the thread (with a message queue,
  // through which stop requests arrive).
  void Start(SHandler handler, const QVEvent& request);

 private:
  void Run();

  SHandler m_handler;
  QVEvent m_event;
};

}  // namespace Quivane
