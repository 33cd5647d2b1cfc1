#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The message queue of one thread: posted messages, messages sent from other threads
// (served in their place among the posted ones, so one sender's messages keep their
// order), a quit request and timers.
// Any thread may post or send; only the owning thread retrieves. A poll on an eventfd
// lets the owner sleep until something arrives or the next timer is due; a thread
// waiting for the reply to a message it sent sleeps on the same eventfd of its own
// queue, which the reply wakes.
class QVMessageQueue {
 public:
  using SFilter = SNativeMessageFilter;

  // An outside source of events for the owning thread (a display connection): its file
  // descriptor joins the poll, Pump turns what arrived into posted messages, and
  // TakeIdle yields the messages made only when nothing else waits (paints), after the
  // quit request and before the timers.
  class IEventSource {
   public:
    virtual ~IEventSource() = default;
    virtual int GetFd() const = 0;
    virtual void Pump() = 0;
    virtual bool TakeIdle(SNativeMessage& message, const SNativeMessageFilter& filter, bool remove) = 0;
  };

  ~QVMessageQueue();
  QVMessageQueue(const QVMessageQueue&) = delete;
  QVMessageQueue& operator=(const QVMessageQueue&) = delete;

  // The calling thread's queue, made on first use; it lives as long as the thread.
  static std::shared_ptr<QVMessageQueue> ForCurrentThread();
  // The queue of a thread that has one and is still alive, else null.
  static std::shared_ptr<QVMessageQueue> FindThread(uint32_t threadId);
  // The calling thread's system id.
  static uint32_t CurrentThreadId();

  uint32_t GetThreadId() const { return m_threadId; }
  bool IsClosed() const;

  // False once the owning thread has ended.
  bool Post(const SNativeMessage& message);
  // Hands the message to the owner's window procedures and waits for the result; served
  // directly when called on the owning thread. 0 when the owner ends first.
  int64_t Send(const SNativeMessage& message);
  void PostQuit(int32_t exitCode);

  // Blocks until a message passes the filter: 1 for a message, 0 for the quit request
  // (message holds kMessageQuit with the exit code in wParam).
  int Get(SNativeMessage& message, const SFilter& filter = {});
  // Looks without blocking: true when a message (or the quit request) passes the filter.
  bool Peek(SNativeMessage& message, const SFilter& filter, bool remove);

  // Timers post kMessageTimer with wParam = id, at most one pending per timer, and only
  // when nothing else waits (they are the lowest priority). Setting an existing
  // (window, id) restarts it with the new interval.
  void SetTimer(NativeWindow window, uint64_t id, std::chrono::milliseconds interval);
  bool KillTimer(NativeWindow window, uint64_t id);

  // Owning thread only; null removes the source.
  void SetEventSource(IEventSource* source) { m_source = source; }

 private:
  // A posted message, or a sent one whose sender waits for the result. A sender with a
  // queue of its own sleeps on that queue, so whoever settles the result wakes it there.
  struct SEntry {
    SNativeMessage message;
    std::shared_ptr<std::promise<int64_t>> result;
    std::shared_ptr<QVMessageQueue> sender;
  };
  struct STimer {
    NativeWindow window;
    uint64_t id;
    std::chrono::milliseconds interval;
    std::chrono::steady_clock::time_point due;
  };
  using Clock = std::chrono::steady_clock;

  explicit QVMessageQueue(uint32_t threadId);
  void Close();
  void Wake();
  void WaitForActivity(int timeoutMs);
  void ServeSentMessages();
  static void Serve(SEntry& sent);
  static void WakeSender(const SEntry& sent);
  // Serves sent messages met before the first posted message that passes the filter.
  bool TakeMessage(SNativeMessage& message, const SFilter& filter, bool remove);
  bool TakeQuitOrTimer(SNativeMessage& message, const SFilter& filter, bool remove);
  bool TakeTimer(SNativeMessage& message, const SFilter& filter, bool remove);
  int MillisecondsToNextTimer() const;

  const uint32_t m_threadId;
  int m_wakeFd;
  mutable std::mutex m_mutex;
  std::deque<SEntry> m_entries;
  std::vector<STimer> m_timers;
  bool m_quitRequested = false;
  int32_t m_exitCode = 0;
  bool m_closed = false;
  IEventSource* m_source = nullptr;
};

}  // namespace Quivane::Legacy
