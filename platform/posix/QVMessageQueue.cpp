#include "platform/posix/QVMessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unordered_map>

#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

struct SQueueRegistry {
  std::mutex mutex;
  std::unordered_map<uint32_t, std::weak_ptr<QVMessageQueue>> queues;
};

SQueueRegistry& Registry() {
  static SQueueRegistry registry;
  return registry;
}

bool Passes(const SNativeMessage& message, const QVMessageQueue::SFilter& filter) {
  if (filter.window == kThreadMessagesOnly) {
    if (message.window != 0) return false;
  } else if (filter.window != 0 && message.window != filter.window) {
    return false;
  }
  if (filter.minMessage == 0 && filter.maxMessage == 0) return true;
  return message.message >= filter.minMessage && message.message <= filter.maxMessage;
}

}  // namespace

QVMessageQueue::QVMessageQueue(uint32_t threadId)
    : m_threadId(threadId), m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (m_wakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

QVMessageQueue::~QVMessageQueue() {
  Close();
  close(m_wakeFd);
}

bool QVMessageQueue::IsClosed() const {
  std::lock_guard lock(m_mutex);
  return m_closed;
}

void QVMessageQueue::Close() {
  std::lock_guard lock(m_mutex);
  m_closed = true;
  // Senders still waiting on this thread get 0 instead of waiting forever.
  for (SEntry& entry : m_entries)
    if (entry.result) {
      entry.result->set_value(0);
      WakeSender(entry);
    }
  m_entries.clear();
}

uint32_t QVMessageQueue::CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

std::shared_ptr<QVMessageQueue> QVMessageQueue::ForCurrentThread() {
  // Closed when the thread ends, even while others still hold the queue, so that
  // nothing is posted into a queue nobody will read again.
  struct SOwner {
    std::shared_ptr<QVMessageQueue> queue;
    ~SOwner() {
      if (queue) queue->Close();
    }
  };
  thread_local SOwner own;
  if (!own.queue) {
    own.queue.reset(new QVMessageQueue(CurrentThreadId()));
    SQueueRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.queues[own.queue->m_threadId] = own.queue;
  }
  return own.queue;
}

std::shared_ptr<QVMessageQueue> QVMessageQueue::FindThread(uint32_t threadId) {
  SQueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.queues.find(threadId);
  if (found == registry.queues.end()) return nullptr;
  auto queue = found->second.lock();
  if (!queue || queue->IsClosed()) {
    registry.queues.erase(found);
    return nullptr;
  }
  return queue;
}

void QVMessageQueue::Wake() {
  uint64_t one = 1;
  ssize_t written = write(m_wakeFd, &one, sizeof one);
  (void)written;  // a full counter already means "wake up"
}

void QVMessageQueue::WaitForActivity(int timeoutMs) {
  pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_source ? m_source->GetFd() : -1, POLLIN, 0}};
  int ready = poll(fds, m_source ? 2 : 1, timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    uint64_t count;
    ssize_t got = read(m_wakeFd, &count, sizeof count);
    (void)got;
  }
}

bool QVMessageQueue::Post(const SNativeMessage& message) {
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return false;
    m_entries.push_back(SEntry{message, nullptr, nullptr});
  }
  Wake();
  return true;
}

int64_t QVMessageQueue::Send(const SNativeMessage& message) {
  if (CurrentThreadId() == m_threadId) return QVNativeWindowTable::Dispatch(message);
  auto promise = std::make_shared<std::promise<int64_t>>();
  std::future<int64_t> result = promise->get_future();
  auto own = FindThread(CurrentThreadId());
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return 0;
    m_entries.push_back(SEntry{message, promise, own});
  }
  Wake();
  if (!own) return result.get();  // nobody can send to a thread without a queue
  // While blocked, keep serving messages sent to this thread, so that two threads
  // sending to each other cannot deadlock. Both the reply and a message sent here wake
  // the own queue, and each is looked for before sleeping, so no wake-up is lost.
  for (;;) {
    own->ServeSentMessages();
    if (result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return result.get();
    own->WaitForActivity(-1);
  }
}

void QVMessageQueue::PostQuit(int32_t exitCode) {
  {
    std::lock_guard lock(m_mutex);
    m_quitRequested = true;
    m_exitCode = exitCode;
  }
  Wake();
}

void QVMessageQueue::Serve(SEntry& sent) {
  try {
    sent.result->set_value(QVNativeWindowTable::Dispatch(sent.message));
  } catch (...) {
    sent.result->set_exception(std::current_exception());
  }
  WakeSender(sent);
}

void QVMessageQueue::WakeSender(const SEntry& sent) {
  if (sent.sender) sent.sender->Wake();
}

// Only a sender waiting for another thread calls this: it serves every message sent to
// it at once, so that two threads sending to each other cannot deadlock.
void QVMessageQueue::ServeSentMessages() {
  for (;;) {
    SEntry sent;
    {
      std::lock_guard lock(m_mutex);
      auto found = std::find_if(m_entries.begin(), m_entries.end(), [](const SEntry& e) { return e.result; });
      if (found == m_entries.end()) return;
      sent = std::move(*found);
      m_entries.erase(found);
    }
    Serve(sent);
  }
}

bool QVMessageQueue::TakeMessage(SNativeMessage& message, const SFilter& filter, bool remove) {
  // Only the owning thread takes messages, so only it reads the source.
  if (m_source) m_source->Pump();
  for (;;) {
    SEntry sent;
    {
      std::lock_guard lock(m_mutex);
      auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                [&](const SEntry& e) { return e.result || Passes(e.message, filter); });
      if (found == m_entries.end()) return TakeQuitOrTimer(message, filter, remove);
      if (!found->result) {
        message = found->message;
        if (remove) m_entries.erase(found);
        return true;
      }
      sent = std::move(*found);
      m_entries.erase(found);
    }
    Serve(sent);  // without the lock: the procedure may post to this queue
  }
}

bool QVMessageQueue::TakeQuitOrTimer(SNativeMessage& message, const SFilter& filter, bool remove) {
  if (m_quitRequested) {
    message = SNativeMessage{0, kMessageQuit, static_cast<uint64_t>(static_cast<uint32_t>(m_exitCode)), 0};
    if (remove) m_quitRequested = false;
    return true;
  }
  if (m_source && m_source->TakeIdle(message, filter, remove)) return true;
  return TakeTimer(message, filter, remove);
}

bool QVMessageQueue::TakeTimer(SNativeMessage& message, const SFilter& filter, bool remove) {
  Clock::time_point now = Clock::now();
  for (STimer& timer : m_timers) {
    SNativeMessage candidate{timer.window, kMessageTimer, timer.id, 0};
    if (timer.due > now || !Passes(candidate, filter)) continue;
    message = candidate;
    if (remove) timer.due = now + timer.interval;
    return true;
  }
  return false;
}

int QVMessageQueue::MillisecondsToNextTimer() const {
  if (m_timers.empty()) return -1;
  Clock::time_point next = m_timers.front().due;
  for (const STimer& timer : m_timers) next = std::min(next, timer.due);
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(wait, 0, 60000));
}

int QVMessageQueue::Get(SNativeMessage& message, const SFilter& filter) {
  for (;;) {
    if (TakeMessage(message, filter, true)) return message.message == kMessageQuit ? 0 : 1;
    int timeout;
    {
      std::lock_guard lock(m_mutex);
      timeout = MillisecondsToNextTimer();
    }
    WaitForActivity(timeout);
  }
}

bool QVMessageQueue::Peek(SNativeMessage& message, const SFilter& filter, bool remove) {
  return TakeMessage(message, filter, remove);
}

void QVMessageQueue::SetTimer(NativeWindow window, uint64_t id, std::chrono::milliseconds interval) {
  {
    std::lock_guard lock(m_mutex);
    STimer timer{window, id, interval, Clock::now() + interval};
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
                              [&](const STimer& t) { return t.window == window && t.id == id; });
    if (found != m_timers.end())
      *found = timer;
    else
      m_timers.push_back(timer);
  }
  Wake();
}

bool QVMessageQueue::KillTimer(NativeWindow window, uint64_t id) {
  std::lock_guard lock(m_mutex);
  auto found = std::find_if(m_timers.begin(), m_timers.end(),
                            [&](const STimer& t) { return t.window == window && t.id == id; });
  if (found == m_timers.end()) return false;
  m_timers.erase(found);
  return true;
}

}  // namespace Quivane::Legacy
