#include "appcore/QVWorkOrderDispatcher.h"

#include "appcore/QVPointerCaptureState.h"

namespace Quivane {

namespace {

QVWorkOrderDispatcher* g_front = nullptr;

}  // namespace

QVWorkOrderDispatcher::QVWorkOrderDispatcher(int32_t standalone) {
  if (standalone == 0) MoveToFront();
}

QVWorkOrderDispatcher::~QVWorkOrderDispatcher() { Unlink(); }

QVConnection QVWorkOrderDispatcher::Connect(uint32_t orderId, const QVEventHandler& handler) {
  return m_handlers.Connect(orderId, handler);
}

void QVWorkOrderDispatcher::MoveToFront() {
  if (g_front == this) return;
  Unlink();
  m_next = g_front;
  if (g_front) g_front->m_previous = this;
  g_front = this;
}

void QVWorkOrderDispatcher::Unlink() {
  if (m_previous) {
    m_previous->m_next = m_next;
  } else if (g_front == this) {
    g_front = m_next;
  }
  if (m_next) m_next->m_previous = m_previous;
  m_next = nullptr;
  m_previous = nullptr;
}

QVWorkOrderDispatcher* QVWorkOrderDispatcher::GetFront() { return g_front; }

uint32_t QVWorkOrderDispatcher::DispatchOrder(uint32_t orderId, QVEvent& event) {
  if (!g_front || QVPointerCaptureState::IsCommandDispatchBlocked()) return 0;
  return g_front->m_handlers.Emit(orderId, event);
}

}  // namespace Quivane
