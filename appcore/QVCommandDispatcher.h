#pragma once

#include <cstdint>
#include <set>

#include "appcore/QVEventSignal.h"
#include "appcore/QVEventSignalMap.h"

namespace Quivane {

class QVEvent;

// Maps command ids to handlers. Linked dispatchers form one process-wide chain, newest
// first; a command a dispatcher does not handle passes to the next one when the
// dispatcher's pass rule allows. An exclusive dispatcher at the front therefore holds
// back every command that is not on its pass list.
class QVCommandDispatcher {
 public:
  // With standalone 0 the dispatcher joins the front of the chain at once.
  QVCommandDispatcher(int32_t standalone, int32_t exclusive, int32_t passShortcuts);
  QVCommandDispatcher(const QVCommandDispatcher&) = delete;
  QVCommandDispatcher& operator=(const QVCommandDispatcher&) = delete;
  virtual ~QVCommandDispatcher();

  // The handler receives both the query and the execute event of its command.
  QVConnection Connect(uint32_t commandId, const QVEventHandler& handler);
  // Offers an event to this dispatcher's own handlers for commandId, outside the chain.
  uint32_t Emit(uint32_t commandId, QVEvent& event) const;
  // No handler was ever connected, so offering an event is pointless.
  bool IsEmpty() const { return m_handlers.IsEmpty(); }

  void MoveToFront();
  void Unlink();
  bool IsUnlinked() const;
  static QVCommandDispatcher* GetFront();

  void ClearPassList() { m_passList.clear(); }
  void AddToPassList(uint32_t commandId) { m_passList.insert(commandId); }
  bool CanPassOn(uint32_t commandId, bool fromShortcut) const;

 private:
  friend uint32_t PerformCommandEvent(QVEvent& event);
  friend uint32_t PerformShortcutCommandEvent(QVEvent& event);
  friend uint32_t PerformCommand(uint32_t commandId, int32_t argument);
  friend uint32_t PerformShortcutCommand(uint32_t commandId, int32_t argument);

  static uint32_t OfferEvent(QVEvent& event, bool fromShortcut);
  static uint32_t OfferQuery(const QVCommandDispatcher* dispatcher, QVEvent& event, uint32_t commandId,
                             bool fromShortcut);
  static uint32_t OfferExecute(const QVCommandDispatcher* dispatcher, QVEvent& event, uint32_t commandId,
                               bool fromShortcut);
  static uint32_t QueryThenExecute(uint32_t commandId, int32_t argument, bool fromShortcut);
  void LinkAtFront();

  QVEventSignalMap m_handlers;
  QVCommandDispatcher* m_next;
  QVCommandDispatcher* m_previous;
  int32_t m_exclusive;
  int32_t m_passShortcuts;
  std::set<uint32_t> m_passList;
};

// Offer a ready command event (query or execute) to the chain from its front. They
// return 1 when the command was handled; an exception from a handler counts as not done.
uint32_t PerformCommandEvent(QVEvent& event);
uint32_t PerformShortcutCommandEvent(QVEvent& event);
// Query, then execute on the dispatcher that answered when it reported enabled.
uint32_t PerformCommand(uint32_t commandId, int32_t argument = 0);
uint32_t PerformShortcutCommand(uint32_t commandId, int32_t argument = 0);

}  // namespace Quivane
