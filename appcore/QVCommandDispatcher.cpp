#include "appcore/QVCommandDispatcher.h"

#include "appcore/QVApplicationModalLoop.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVPointerCaptureState.h"

namespace Quivane {

namespace {

QVCommandDispatcher* g_front = nullptr;

// Commands are held back while a loop of its own (a system drag, a system dialog) has the
// user interface, and while the pointer is busy with a capture or a drag.
bool IsDispatchBlocked() {
  return GetApplicationModalLoopDepth() != 0 || QVPointerCaptureState::IsCommandDispatchBlocked();
}

void RewriteAsDisabled(QVEvent& event) {
  QVCommandEventParameter parameter(event);
  parameter.SetEnabled(0);
  parameter.WriteToEvent(event);
}

}  // namespace

QVCommandDispatcher::QVCommandDispatcher(int32_t standalone, int32_t exclusive, int32_t passShortcuts)
    : m_next(nullptr), m_previous(nullptr), m_exclusive(exclusive), m_passShortcuts(passShortcuts) {
  if (standalone == 0) {
    LinkAtFront();
  }
}

QVCommandDispatcher::~QVCommandDispatcher() { Unlink(); }

QVConnection QVCommandDispatcher::Connect(uint32_t commandId, const QVEventHandler& handler) {
  return m_handlers.Connect(commandId, handler);
}

uint32_t QVCommandDispatcher::Emit(uint32_t commandId, QVEvent& event) const {
  return m_handlers.Emit(commandId, event);
}

void QVCommandDispatcher::LinkAtFront() {
  m_next = g_front;
  if (g_front) {
    g_front->m_previous = this;
  }
  g_front = this;
}

void QVCommandDispatcher::MoveToFront() {
  if (g_front == this) {
    return;
  }
  Unlink();
  LinkAtFront();
}

void QVCommandDispatcher::Unlink() {
  if (m_previous) {
    m_previous->m_next = m_next;
  } else if (g_front == this) {
    g_front = m_next;
  }
  if (m_next) {
    m_next->m_previous = m_previous;
  }
  m_next = nullptr;
  m_previous = nullptr;
}

bool QVCommandDispatcher::IsUnlinked() const { return !m_next && !m_previous && g_front != this; }

QVCommandDispatcher* QVCommandDispatcher::GetFront() { return g_front; }

bool QVCommandDispatcher::CanPassOn(uint32_t commandId, bool fromShortcut) const {
  if (m_passList.count(commandId) != 0) {
    return true;
  }
  if (m_exclusive != 0) {
    return false;
  }
  return !(fromShortcut && m_passShortcuts == 0);
}

uint32_t QVCommandDispatcher::OfferQuery(const QVCommandDispatcher* dispatcher, QVEvent& event,
                                         uint32_t commandId, bool fromShortcut) {
  const bool blocked = IsDispatchBlocked();
  if (dispatcher->Emit(commandId, event) != 0) {
    if (blocked) {
      RewriteAsDisabled(event);
    }
    return 1;
  }
  if (!dispatcher->m_next) {
    return 0;
  }
  // The query goes on below even when this dispatcher would stop the command, so a
  // source learns that the command exists; it is then reported as disabled.
  const bool passes = dispatcher->CanPassOn(commandId, fromShortcut);
  if (OfferQuery(dispatcher->m_next, event, commandId, fromShortcut) == 0) {
    return 0;
  }
  if (blocked || !passes) {
    RewriteAsDisabled(event);
  }
  return 1;
}

uint32_t QVCommandDispatcher::OfferExecute(const QVCommandDispatcher* dispatcher, QVEvent& event,
                                           uint32_t commandId, bool fromShortcut) {
  while (dispatcher) {
    if (IsDispatchBlocked()) {
      return 0;
    }
    if (dispatcher->Emit(commandId, event) != 0) {
      return 1;
    }
    if (!dispatcher->CanPassOn(commandId, fromShortcut)) {
      return 0;
    }
    dispatcher = dispatcher->m_next;
  }
  return 0;
}

uint32_t QVCommandDispatcher::OfferEvent(QVEvent& event, bool fromShortcut) {
  const uint32_t eventId = static_cast<uint32_t>(event.GetEventID());
  if (!QVCommandEventParameter::IsCommandEvent(eventId) || !g_front) {
    return 0;
  }
  try {
    const uint32_t commandId = QVCommandEventParameter(event).GetCommandID();
    if (eventId == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
      return OfferQuery(g_front, event, commandId, fromShortcut);
    }
    return OfferExecute(g_front, event, commandId, fromShortcut);
  } catch (...) {
    // A failing handler must not take the command source down with it.
    return 0;
  }
}

uint32_t QVCommandDispatcher::QueryThenExecute(uint32_t commandId, int32_t argument, bool fromShortcut) {
  if (commandId == 0) {
    return 0;
  }
  try {
    for (const QVCommandDispatcher* dispatcher = g_front; dispatcher; dispatcher = dispatcher->m_next) {
      if (IsDispatchBlocked()) {
        return 0;
      }
      QVCommandEventParameter query(CommandQueryEvent.GetID());
      query.SetCommandID(commandId);
      query.SetArgument(argument);
      QVEvent queryEvent;
      query.WriteToEvent(queryEvent);
      if (dispatcher->Emit(commandId, queryEvent) != 0) {
        if (QVCommandEventParameter(queryEvent).IsEnabled() != 0) {
          QVCommandEventParameter execute(CommandExecuteEvent.GetID());
          execute.SetCommandID(commandId);
          execute.SetArgument(argument);
          QVEvent executeEvent;
          execute.WriteToEvent(executeEvent);
          dispatcher->Emit(commandId, executeEvent);
        }
        return 1;
      }
      if (!dispatcher->CanPassOn(commandId, fromShortcut)) {
        return 0;
      }
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

uint32_t PerformCommandEvent(QVEvent& event) { return QVCommandDispatcher::OfferEvent(event, false); }

uint32_t PerformShortcutCommandEvent(QVEvent& event) { return QVCommandDispatcher::OfferEvent(event, true); }

uint32_t PerformCommand(uint32_t commandId, int32_t argument) {
  return QVCommandDispatcher::QueryThenExecute(commandId, argument, false);
}

uint32_t PerformShortcutCommand(uint32_t commandId, int32_t argument) {
  return QVCommandDispatcher::QueryThenExecute(commandId, argument, true);
}

}  // namespace Quivane
