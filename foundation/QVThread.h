#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/QVCriticalSection.h"

namespace Quivane {

class QVEvent;
struct SNativeThread;

// A worker thread that runs one function, optionally with a message queue through which
// other threads hand it events. Events travel by key through the event pool, so the pool
// holds each one until its receiver takes it. The destructor waits for the thread: the
// function must end by itself (callers tell it to through an event).
class QVThread {
 public:
  QVThread();
  QVThread(const QVThread&) = delete;
  QVThread& operator=(const QVThread&) = delete;
  virtual ~QVThread();

  // 1 lowest, 2 below normal, 3 normal, 4 above normal, 5 highest; any other is normal.
  void SetPriority(int32_t priority);
  int32_t GetPriority() const { return m_priority; }
  // Runs function on a new thread once its priority is set. Throws QVException code 2
  // when function is empty or the thread cannot be made. Called once per object.
  void Start(std::function<void()> function, bool createQueue);
  // Hands a copy of event to this thread's queue; dropped once the function has returned.
  void PostEvent(const QVEvent& event);
  // Waits until the thread function has returned and the queue is drained.
  void Join();
  // The system id of the thread (0 before Start).
  uint32_t GetThreadId() const;

  // Hands a copy of event to the user-interface thread; synchronous waits until it has
  // been handled there.
  static void PostEventToApplication(const QVEvent& event, bool synchronous);
  // On a thread with a queue: the next event, waiting for it; empty when its key is no
  // longer pooled or the thread's queue was asked to quit.
  static std::shared_ptr<QVEvent> WaitEvent();
  // The next queued event without waiting; empty when none is queued.
  static std::shared_ptr<QVEvent> PeekEvent();
  static void Sleep(std::chrono::nanoseconds span);
  static bool IsEscapeKeyDown();

 private:
  static void ThreadEntry(SNativeThread* record, void* owner);
  void RunFunction();
  void Close();

  SNativeThread* m_native = nullptr;
  std::function<void()> m_function;
  int32_t m_priority = 3;
  int32_t m_closed = 0;
  QVCriticalSection m_queueLock;
};

}  // namespace Quivane
