#pragma once

#include <boost/signals2.hpp>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "foundation/QVCriticalSection.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVSignalCombinerLast.h"

namespace Quivane {

class QVEvent;
class QVJob;
class QVThread;

// Keys of a job's event (integers are stored as int64_t).
extern const QVNamedIdentifier JobMessageKindKey;  // 1 submit, 2 finished, 3 stop, 4 shut down
extern const QVNamedIdentifier JobClassKey;        // 1 to 4, default 2
extern const QVNamedIdentifier JobFunctionKey;     // QVJobFunction
extern const QVNamedIdentifier JobSignalKey;       // std::shared_ptr<QVJobSignal>
extern const QVNamedIdentifier JobIdKey;           // 1 and up
extern const QVNamedIdentifier JobStatusKey;       // see the statuses below
// Ids of the events the job manager hands to the user-interface thread.
extern const QVNamedIdentifier JobNotificationEventID;
extern const QVNamedIdentifier JobManagerEndedEventID;

constexpr int32_t kJobStatusDone = 1;
constexpr int32_t kJobStatusProgress = 2;
constexpr int32_t kJobStatusCancelled = 3;
// The work function ended with an exception.
constexpr int32_t kJobStatusFailed = 4;

using QVJobFunction = std::function<void(QVEvent&)>;
// The completion signal of one job; its handlers run on the user-interface thread.
using QVJobSignal = boost::signals2::signal<uint32_t(QVEvent&), QVSignalCombinerLast>;

void SetJobStatus(QVEvent& event, int32_t status);
// 0 when the event holds no status.
int32_t GetJobStatus(const QVEvent& event);
// 0 when the event holds no id.
int64_t GetJobID(const QVEvent& event);

// The job manager: a thread of its own that queues submitted jobs, starts each on its own
// thread within the limit of its class, cancels them on request and tells the
// user-interface thread about progress and completion. Only the manager thread touches
// the job collections; other threads reach it through messages.
class QVJobThread {
 public:
  QVJobThread();
  QVJobThread(const QVJobThread&) = delete;
  QVJobThread& operator=(const QVJobThread&) = delete;
  // Waits for the manager thread, which ends only after Shutdown.
  ~QVJobThread();

  // Gives the request the next job id and hands it to the manager; returns the id. The
  // caller puts the completion signal under JobSignalKey beforehand.
  int64_t Submit(QVJobFunction function, QVEvent& request, int32_t jobClass);

  // These throw QVException code 1 when there is no manager.
  static void Cancel(int64_t id);
  // No job starts afterwards; running jobs are told to stop; the manager ends (and says
  // so to the user-interface thread) once every job thread has finished.
  static void Shutdown();
  // On a job thread: sends a copy of the job's event with status 2, without waiting.
  static void ReportProgress(const QVEvent& jobEvent);
  // On a job thread: whether a stop request has arrived; other queued events are dropped.
  static bool IsStopRequested();

 private:
  void RunManager();
  void HandleMessage(QVEvent& message);
  void BeginShutdown();
  void SubmitRequest(const std::shared_ptr<QVEvent>& request);
  void FinishJob(int64_t id);
  void CancelJob(int64_t id);
  void StartJob(const QVEvent& request);
  void StartWaitingJobs();
  int32_t CountCountedJobs() const;
  void StopJob(int64_t id);
  void RunJob(QVEvent& event);
  void PostToManager(const QVEvent& message);

  QVCriticalSection m_idLock;
  int64_t m_lastId = 0;
  int32_t m_limit = 1;
  std::vector<int64_t> m_uncountedIds;
  int32_t m_shuttingDown = 0;
  std::shared_ptr<QVThread> m_managerThread;
  std::map<int64_t, std::shared_ptr<QVJob>> m_running;
  std::map<int64_t, std::shared_ptr<QVJob>> m_stopping;
  std::list<std::shared_ptr<QVEvent>> m_waiting;
};

// The process-wide manager, made at start-up and deleted at shut-down.
void CreateJobThread();
void DestroyJobThread();
bool IsJobThreadCreated();
// Throws QVException code 1 when there is no manager.
QVJobThread& GetJobThread();

}  // namespace Quivane
