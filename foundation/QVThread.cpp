#include "foundation/QVThread.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/SNativeThread.h"

namespace Quivane {

QVThread::QVThread() = default;

QVThread::~QVThread() { DestroyNativeThread(m_native); }

void QVThread::SetPriority(int32_t priority) {
  m_priority = priority;
  if (m_native) SetNativeThreadPriority(m_native, priority);
}

void QVThread::Start(std::function<void()> function, bool createQueue) {
  if (!function) ThrowQVException(2);
  m_function = std::move(function);
  m_native = CreateNativeThread(&ThreadEntry, createQueue ? 1 : 0, this);
  if (!m_native) {
    m_function = nullptr;
    ThrowQVException(2);
  }
  SetNativeThreadPriority(m_native, m_priority);
  ReleaseNativeThread(m_native);
}

void QVThread::ThreadEntry(SNativeThread* /*record*/, void* owner) {
  static_cast<QVThread*>(owner)->RunFunction();
}

void QVThread::RunFunction() {
  // Closing runs even when the function throws, so the queue never keeps pooled events.
  struct SCloser {
    QVThread* thread;
    ~SCloser() { thread->Close(); }
  } closer{this};
  m_function();
}

void QVThread::Close() {
  QVAutoCriticalSection guard(&m_queueLock);
  m_closed = 1;
  QVEventPool& pool = QVEventPool::GetInstance();
  uint64_t key = 0;
  while (PeekThreadMessage(key) != 0) pool.TakePooledEvent(key);
}

void QVThread::PostEvent(const QVEvent& event) {
  QVAutoCriticalSection guard(&m_queueLock);
  if (m_closed != 0 || !m_native) return;
  QVEventPool& pool = QVEventPool::GetInstance();
  SPooledEvent pooled = pool.PutPooledEvent(event);
  if (PostThreadEvent(m_native, pooled.key) == 0) pool.TakePooledEvent(pooled.key);
}

void QVThread::Join() { JoinNativeThread(m_native); }

uint32_t QVThread::GetThreadId() const { return m_native ? m_native->threadId : 0; }

void QVThread::PostEventToApplication(const QVEvent& event, bool synchronous) {
  QVEventPool& pool = QVEventPool::GetInstance();
  pool.PostToApplication(pool.PutPooledEvent(event), synchronous);
}

std::shared_ptr<QVEvent> QVThread::WaitEvent() {
  uint64_t key = 0;
  if (WaitThreadMessage(key) == 0) return nullptr;
  return QVEventPool::GetInstance().TakePooledEvent(key);
}

std::shared_ptr<QVEvent> QVThread::PeekEvent() {
  uint64_t key = 0;
  if (PeekThreadMessage(key) == 0) return nullptr;
  return QVEventPool::GetInstance().TakePooledEvent(key);
}

void QVThread::Sleep(std::chrono::nanoseconds span) { SleepFor(span); }

bool QVThread::IsEscapeKeyDown() { return Quivane::IsEscapeKeyDown(); }

}  // namespace Quivane
