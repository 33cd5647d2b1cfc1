#include "appcore/QVEventPool.h"

#include <atomic>
#include <boost/bind/bind.hpp>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVEventSignal.h"
#include "foundation/QVException.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {

namespace {

std::atomic<QVEventPool*> g_pool{nullptr};

}  // namespace

void QVEventPool::Create() {
  if (g_pool.load() != nullptr) return;
  auto* pool = new QVEventPool();
  QVEventPool* expected = nullptr;
  if (!g_pool.compare_exchange_strong(expected, pool)) delete pool;
}

void QVEventPool::Destroy() { delete g_pool.exchange(nullptr); }

QVEventPool& QVEventPool::GetInstance() {
  QVEventPool* pool = g_pool.load();
  if (pool == nullptr) ThrowQVException(1);
  return *pool;
}

QVEventPool::~QVEventPool() = default;

SPooledEvent QVEventPool::PutPooledEvent(const QVEvent& event) {
  SPooledEvent pooled;
  pooled.event = std::make_shared<QVEvent>(event);
  SpinLockGuard guard(m_lock);
  pooled.key = ++m_lastKey;
  m_entries.emplace(pooled.key, pooled.event);
  return pooled;
}

std::shared_ptr<QVEvent> QVEventPool::TakePooledEvent(uint64_t key) {
  std::shared_ptr<QVEvent> event;
  {
    SpinLockGuard guard(m_lock);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return event;
    event = std::move(found->second);
    m_entries.erase(found);
  }
  return event;
}

size_t QVEventPool::GetCount() const {
  SpinLockGuard guard(m_lock);
  return m_entries.size();
}

bool QVEventPool::PostToApplication(const SPooledEvent& pooled, bool wait) {
  if (pooled.key == 0) return false;
  bool posted = Legacy::QVNativeApplication::PostCall(pooled.key, wait);
  // After a failed post nobody will ask for the key; after a waited call the receiver is
  // done with it. Either way an event still pooled would only wait for shutdown.
  if (!posted || wait) TakePooledEvent(pooled.key);
  return posted;
}

bool QVEventPool::PostToSender(QVEventSender& sender, const QVEvent& event) {
  // Bound with boost::bind so that the slot finds the sender's trackable base and expires
  // with it; a lambda would hide the sender from the tracking.
  QVEventHandler handler(boost::bind(&QVEventSender::Dispatch, &sender, boost::placeholders::_1));
  auto reply = std::make_shared<QVEventSignal>();
  reply->connect(handler);
  SPooledEvent pooled = PutPooledEvent(event);
  pooled.event->SetValue(static_cast<uint32_t>(EventReplySignalKey.GetID()), reply);
  return PostToApplication(pooled);
}

}  // namespace Quivane
