#pragma once

#include <cstdint>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

class QVEvent;

// Routes the work window's order events by order id. Dispatchers form one process-wide
// chain, newest first, and only the front one receives orders, so an empty dispatcher at the
// front (a modal window's, a system dialog's) holds every order back. Nothing is delivered
// while the pointer is captured or dragging. User-interface thread only.
class QVWorkOrderDispatcher {
 public:
  // With standalone 0 the dispatcher joins the front of the chain at once.
  explicit QVWorkOrderDispatcher(int32_t standalone);
  QVWorkOrderDispatcher(const QVWorkOrderDispatcher&) = delete;
  QVWorkOrderDispatcher& operator=(const QVWorkOrderDispatcher&) = delete;
  virtual ~QVWorkOrderDispatcher();

  QVConnection Connect(uint32_t orderId, const QVEventHandler& handler);
  void MoveToFront();
  void Unlink();

  static QVWorkOrderDispatcher* GetFront();
  // Offers the order to the front dispatcher's handlers; 0 when none took it.
  static uint32_t DispatchOrder(uint32_t orderId, QVEvent& event);

 private:
  QVEventSignalMap m_handlers;
  QVWorkOrderDispatcher* m_next = nullptr;
  QVWorkOrderDispatcher* m_previous = nullptr;
};

}  // namespace Quivane
