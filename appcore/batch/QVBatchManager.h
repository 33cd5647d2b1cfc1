#pragma once

#include <memory>

#include "appcore/QVEventSignal.h"
#include "appcore/batch/SBatchPlayRequest.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEventSender;

// Where batch events travel: the application's listeners decide, after every step of a
// batch run, what is opened, saved and closed, and how the run goes on.
class QVBatchManager {
 public:
  QVBatchManager();
  QVBatchManager(const QVBatchManager&) = delete;
  QVBatchManager& operator=(const QVBatchManager&) = delete;
  virtual ~QVBatchManager();

  const std::shared_ptr<QVEventSender>& GetSender() const { return m_sender; }

 private:
  std::shared_ptr<QVEventSender> m_sender;
};

// The batch events and the keys of their records (shared pointers to the records).
extern const QVNamedIdentifier BatchStartEvent;
extern const QVNamedIdentifier BatchSourceFeedEvent;
extern const QVNamedIdentifier BatchEndEvent;
extern const QVNamedIdentifier BatchStartParameterKey;
extern const QVNamedIdentifier BatchSourceFeedParameterKey;

// Makes the manager when there is none.
void CreateBatchManager();
void DestroyBatchManager();
// An empty connection without a manager.
void ConnectBatchEvent(QVConnection& connection, const QVEventHandler& handler, int32_t eventId);
// Runs the batch synchronously; every listener runs inside. In modes 0 and 1 only a
// listener ends the run, so it also ends when there is no manager or nobody handled a
// send. An exception ends the run at once, without the end event.
void RunBatchPlay(const SBatchPlayRequest& request);

}  // namespace Quivane
