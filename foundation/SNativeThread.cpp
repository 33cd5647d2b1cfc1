#include "foundation/SNativeThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

#include "platform/posix/QVMessageQueue.h"

namespace Quivane {

using Legacy::kThreadMessagesOnly;
using Legacy::QVMessageQueue;
using Legacy::SNativeMessage;

namespace {

std::atomic<SEscapeKeyProbe> g_escapeKeyProbe{nullptr};

void RunNativeThread(SNativeThread* record) {
  if (record->createQueue != 0) QVMessageQueue::ForCurrentThread();
  std::unique_lock lock(record->mutex);
  record->threadId = GetCurrentThreadIdentifier();
  record->started = true;
  record->changed.notify_all();
  record->changed.wait(lock, [record] { return record->go; });
  SNativeThreadEntry entry = record->entry;
  lock.unlock();
  if (entry) entry(record, record->owner);
  lock.lock();
  record->ended = true;
  record->changed.notify_all();
}

const Legacy::SNativeMessageFilter kThreadEventFilter{kThreadMessagesOnly, kThreadEventMessage,
                                                      kThreadEventMessage};

}  // namespace

SNativeThread* CreateNativeThread(SNativeThreadEntry entry, int32_t createQueue, void* owner) {
  auto* record = new (std::nothrow) SNativeThread();
  if (!record) return nullptr;
  record->owner = owner;
  record->entry = entry;
  record->createQueue = createQueue;
  try {
    record->thread = std::thread(&RunNativeThread, record);
  } catch (const std::system_error&) {
    delete record;
    return nullptr;
  }
  std::unique_lock lock(record->mutex);
  record->changed.wait(lock, [record] { return record->started; });
  return record;
}

void DestroyNativeThread(SNativeThread* record) {
  if (!record) return;
  {
    std::lock_guard lock(record->mutex);
    if (!record->go) {
      // Never released: the thread ends without running its entry.
      record->entry = nullptr;
      record->go = true;
      record->changed.notify_all();
    }
  }
  if (record->thread.joinable()) {
    if (record->thread.get_id() == std::this_thread::get_id()) {
      // A thread cannot wait for itself, and it still uses the record on its way out:
      // the record is left to it rather than freed under it.
      record->thread.detach();
      return;
    }
    record->thread.join();
  }
  delete record;
}

int32_t NiceValueForPriority(int32_t priority, int32_t normalNice) {
  // An unprivileged process may lower its threads' priority but not raise it above the
  // process's own, so above-normal and highest stay at the normal value.
  int32_t offset = 0;
  if (priority == 1) offset = 10;
  if (priority == 2) offset = 5;
  int32_t nice = normalNice + offset;
  return nice > 19 ? 19 : nice;
}

int32_t SetNativeThreadPriority(SNativeThread* record, int32_t priority) {
  if (!record) return priority;
  std::lock_guard lock(record->mutex);
  if (!record->started || record->ended) return priority;
  errno = 0;
  int normalNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (normalNice == -1 && errno != 0) return 0;
  int32_t nice = NiceValueForPriority(priority, normalNice);
  return setpriority(PRIO_PROCESS, static_cast<id_t>(record->threadId), nice) == 0 ? 1 : 0;
}

int32_t ReleaseNativeThread(SNativeThread* record) {
  if (!record) return 0;
  std::lock_guard lock(record->mutex);
  record->go = true;
  record->changed.notify_all();
  return 1;
}

void JoinNativeThread(SNativeThread* record) {
  if (!record || record->thread.get_id() == std::this_thread::get_id()) return;
  std::unique_lock lock(record->mutex);
  record->changed.wait(lock, [record] { return record->ended || !record->go; });
}

void SleepFor(std::chrono::nanoseconds span) {
  if (span <= std::chrono::nanoseconds::zero()) return;
  // Whole milliseconds, rounded up, like the rest of the program's timing.
  std::this_thread::sleep_for(std::chrono::ceil<std::chrono::milliseconds>(span));
}

uint32_t GetCurrentThreadIdentifier() { return QVMessageQueue::CurrentThreadId(); }

int32_t PostThreadEvent(SNativeThread* record, uint64_t key) {
  if (!record || record->threadId == 0) return 0;
  std::shared_ptr<QVMessageQueue> queue = QVMessageQueue::FindThread(record->threadId);
  if (!queue) return 0;
  return queue->Post(SNativeMessage{0, kThreadEventMessage, key, 0}) ? 1 : 0;
}

int32_t WaitThreadMessage(uint64_t& key) {
  SNativeMessage message;
  key = 0;
  if (QVMessageQueue::ForCurrentThread()->Get(message, kThreadEventFilter) == 0) return 0;
  key = message.wParam;
  return 1;
}

int32_t PeekThreadMessage(uint64_t& key) {
  SNativeMessage message;
  key = 0;
  std::shared_ptr<QVMessageQueue> queue = QVMessageQueue::ForCurrentThread();
  // A quit request passes every filter; it is looked at but left for the thread's loop.
  if (!queue->Peek(message, kThreadEventFilter, false) || message.message != kThreadEventMessage) return 0;
  queue->Peek(message, kThreadEventFilter, true);
  key = message.wParam;
  return 1;
}

void SetEscapeKeyProbe(SEscapeKeyProbe probe) { g_escapeKeyProbe = probe; }

bool IsEscapeKeyDown() {
  SEscapeKeyProbe probe = g_escapeKeyProbe;
  return probe != nullptr && probe();
}

}  // namespace Quivane
