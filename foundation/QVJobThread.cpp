#include "foundation/QVJobThread.h"

#include <algorithm>
#include <atomic>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/QVJob.h"
#include "foundation/QVThread.h"
#include "foundation/SNativeThread.h"

namespace Quivane {

const QVNamedIdentifier JobMessageKindKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobClassKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobFunctionKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobSignalKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobIdKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobStatusKey(nullptr, nullptr, 0);
const QVNamedIdentifier JobNotificationEventID(nullptr, nullptr, 0);
const QVNamedIdentifier JobManagerEndedEventID(nullptr, nullptr, 0);

namespace {

constexpr int64_t kKindSubmit = 1;
constexpr int64_t kKindFinished = 2;
constexpr int64_t kKindStop = 3;
constexpr int64_t kKindShutdown = 4;

std::atomic<QVJobThread*> g_jobThread{nullptr};

uint32_t Key(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

int64_t ReadInteger(const QVEvent& event, const QVNamedIdentifier& key, int64_t fallback) {
  int64_t value = fallback;
  return event.GetValue(Key(key), value) ? value : fallback;
}

void SetInteger(QVEvent& event, const QVNamedIdentifier& key, int64_t value) {
  event.SetValue(Key(key), value);
}

std::shared_ptr<QVJobSignal> ReadSignal(const QVEvent& event) {
  std::shared_ptr<QVJobSignal> signal;
  event.GetValue(Key(JobSignalKey), signal);
  return signal;
}

// Classes 1 and 2 wait for a free slot; 3 and 4 start at once; 4 takes no slot.
int32_t ReadJobClass(const QVEvent& event) {
  int64_t jobClass = ReadInteger(event, JobClassKey, 2);
  return jobClass >= 1 && jobClass <= 4 ? static_cast<int32_t>(jobClass) : 2;
}

int32_t PriorityOfClass(int32_t jobClass) {
  static constexpr int32_t kPriorities[] = {0, 2, 3, 4, 1};
  return kPriorities[jobClass];
}

// Only events that carry a completion signal are told to the user-interface thread.
void Notify(QVEvent& event, int32_t status, bool wait) {
  if (!ReadSignal(event)) return;
  event.SetEventID(JobNotificationEventID.GetID());
  SetJobStatus(event, status);
  QVThread::PostEventToApplication(event, wait);
}

QVEvent MakeMessage(int64_t kind) {
  QVEvent message;
  SetInteger(message, JobMessageKindKey, kind);
  return message;
}

}  // namespace

void SetJobStatus(QVEvent& event, int32_t status) { SetInteger(event, JobStatusKey, status); }

int32_t GetJobStatus(const QVEvent& event) {
  return static_cast<int32_t>(ReadInteger(event, JobStatusKey, 0));
}

int64_t GetJobID(const QVEvent& event) { return ReadInteger(event, JobIdKey, 0); }

QVJobThread::QVJobThread() : m_managerThread(std::make_shared<QVThread>()) {
  m_managerThread->Start([this] { RunManager(); }, true);
}

QVJobThread::~QVJobThread() { m_managerThread->Join(); }

int64_t QVJobThread::Submit(QVJobFunction function, QVEvent& request, int32_t jobClass) {
  int64_t id;
  {
    QVAutoCriticalSection guard(&m_idLock);
    id = ++m_lastId;
  }
  SetInteger(request, JobIdKey, id);
  SetInteger(request, JobMessageKindKey, kKindSubmit);
  SetInteger(request, JobClassKey, jobClass);
  request.SetValue(Key(JobFunctionKey), std::move(function));
  PostToManager(request);
  return id;
}

void QVJobThread::Cancel(int64_t id) {
  QVEvent message = MakeMessage(kKindStop);
  SetInteger(message, JobIdKey, id);
  GetJobThread().PostToManager(message);
}

void QVJobThread::Shutdown() { GetJobThread().PostToManager(MakeMessage(kKindShutdown)); }

void QVJobThread::ReportProgress(const QVEvent& jobEvent) {
  GetJobThread();
  QVEvent copy(jobEvent);
  Notify(copy, kJobStatusProgress, false);
}

bool QVJobThread::IsStopRequested() {
  QVEventPool& pool = QVEventPool::GetInstance();
  uint64_t key = 0;
  while (PeekThreadMessage(key) != 0) {
    std::shared_ptr<QVEvent> event = pool.TakePooledEvent(key);
    if (event && ReadInteger(*event, JobMessageKindKey, 0) == kKindStop) return true;
  }
  return false;
}

void QVJobThread::PostToManager(const QVEvent& message) { m_managerThread->PostEvent(message); }

void QVJobThread::RunManager() {
  for (;;) {
    if (m_shuttingDown != 0 && m_running.empty() && m_stopping.empty()) {
      QVThread::PostEventToApplication(QVEvent(JobManagerEndedEventID.GetID()), false);
      return;
    }
    std::shared_ptr<QVEvent> message = QVThread::WaitEvent();
    if (message) HandleMessage(*message);
  }
}

void QVJobThread::HandleMessage(QVEvent& message) {
  int64_t kind = ReadInteger(message, JobMessageKindKey, 0);
  int64_t id = ReadInteger(message, JobIdKey, 0);
  if (kind == kKindShutdown) {
    BeginShutdown();
  } else if (kind == kKindSubmit) {
    SubmitRequest(std::make_shared<QVEvent>(message));
  } else if (kind == kKindFinished && id != 0) {
    FinishJob(id);
  } else if (kind == kKindStop && id != 0) {
    CancelJob(id);
  }
}

void QVJobThread::BeginShutdown() {
  m_shuttingDown = 1;
  while (!m_running.empty()) StopJob(m_running.begin()->first);
  for (const std::shared_ptr<QVEvent>& request : m_waiting) Notify(*request, kJobStatusCancelled, false);
  m_waiting.clear();
}

void QVJobThread::SubmitRequest(const std::shared_ptr<QVEvent>& request) {
  if (m_shuttingDown != 0) {
    Notify(*request, kJobStatusCancelled, false);
    return;
  }
  int32_t jobClass = ReadJobClass(*request);
  if (CountCountedJobs() < m_limit || jobClass == 3 || jobClass == 4) {
    StartJob(*request);
  } else {
    m_waiting.push_back(request);
  }
}

void QVJobThread::FinishJob(int64_t id) {
  std::erase(m_uncountedIds, id);
  if (m_running.erase(id) != 0) {
    StartWaitingJobs();
  } else {
    m_stopping.erase(id);
  }
}

void QVJobThread::CancelJob(int64_t id) {
  if (m_running.count(id) != 0) {
    StopJob(id);
    StartWaitingJobs();
    return;
  }
  auto found =
      std::find_if(m_waiting.begin(), m_waiting.end(),
                   [id](const std::shared_ptr<QVEvent>& request) { return GetJobID(*request) == id; });
  if (found == m_waiting.end()) return;
  Notify(**found, kJobStatusCancelled, false);
  m_waiting.erase(found);
}

// A stopping job no longer holds a slot, counted or not.
void QVJobThread::StopJob(int64_t id) {
  auto found = m_running.find(id);
  found->second->PostEvent(MakeMessage(kKindStop));
  m_stopping[id] = found->second;
  m_running.erase(found);
  std::erase(m_uncountedIds, id);
}

// Waiting jobs start only while a counted slot is free, whatever kind of job just left.
void QVJobThread::StartWaitingJobs() {
  while (!m_waiting.empty() && CountCountedJobs() < m_limit) {
    std::shared_ptr<QVEvent> request = m_waiting.front();
    m_waiting.pop_front();
    StartJob(*request);
  }
}

int32_t QVJobThread::CountCountedJobs() const {
  int32_t counted = 0;
  for (const auto& [id, job] : m_running) {
    if (std::find(m_uncountedIds.begin(), m_uncountedIds.end(), id) == m_uncountedIds.end()) ++counted;
  }
  return counted;
}

void QVJobThread::StartJob(const QVEvent& request) {
  int64_t id = GetJobID(request);
  if (id == 0) return;
  int32_t jobClass = ReadJobClass(request);
  auto job = std::make_shared<QVJob>();
  m_running[id] = job;
  job->SetPriority(PriorityOfClass(jobClass));
  if (jobClass == 4) m_uncountedIds.push_back(id);
  job->Start([this](QVEvent& event) { RunJob(event); }, request);
}

void QVJobThread::RunJob(QVEvent& event) {
  int64_t id = GetJobID(event);
  std::shared_ptr<QVJobSignal> signal = ReadSignal(event);
  QVJobFunction function;
  bool failed = false;
  if (event.GetValue(Key(JobFunctionKey), function)) {
    event.EraseValue(Key(JobMessageKindKey));
    event.EraseValue(Key(JobClassKey));
    event.EraseValue(Key(JobFunctionKey));
    try {
      if (function) function(event);
    } catch (...) {
      // The job still completes: its handlers learn that it failed and its slot is freed.
      failed = true;
    }
  }
  if (id != 0) SetInteger(event, JobIdKey, id);
  if (signal) event.SetValue(Key(JobSignalKey), signal);
  int32_t status =
      failed ? kJobStatusFailed : static_cast<int32_t>(ReadInteger(event, JobStatusKey, kJobStatusDone));
  Notify(event, status, true);
  SetInteger(event, JobMessageKindKey, kKindFinished);
  PostToManager(event);
}

void CreateJobThread() {
  if (g_jobThread.load() != nullptr) return;
  g_jobThread = new QVJobThread();
}

void DestroyJobThread() { delete g_jobThread.exchange(nullptr); }

bool IsJobThreadCreated() { return g_jobThread.load() != nullptr; }

QVJobThread& GetJobThread() {
  QVJobThread* jobThread = g_jobThread.load();
  if (!jobThread) ThrowQVException(1);
  return *jobThread;
}

}  // namespace Quivane
