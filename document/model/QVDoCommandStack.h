#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "document/model/QVDoCommand.h"
#include "foundation/QVSTLHeapAllocator.h"
#include "foundation/QVString.h"

namespace Quivane {

// The undo history of one canvas model: the recorded commands, oldest first, and a cursor
// before which commands are done and from which on they are undone (redoable). It only
// keeps order and position; the model runs the commands and sends the history events.
class QVDoCommandStack {
 public:
  using Pointer = std::shared_ptr<QVDoCommandStack>;
  using CommandPointer = QVDoCommand::Pointer;
  using CommandList = std::list<CommandPointer, QVSTLHeapAllocator<CommandPointer>>;

  // 0 keeps nothing, below 0 keeps everything, above 0 at most that many commands.
  explicit QVDoCommandStack(int32_t limit);

  // Cuts the undone commands, drops the oldest over the limit (the newest dropped names the
  // base) and appends; nothing for an empty command or limit 0.
  void Push(CommandPointer command);
  // The last done command; empty when none is done.
  CommandPointer Current() const;
  // The command an undo reverses, the cursor moved before it; empty at the beginning.
  CommandPointer StepBack();
  // The command a redo brings again, the cursor moved past it; empty at the end.
  CommandPointer StepForward();
  // The n-th done command counted back from the cursor (1 the last done), or the n-th undone
  // one counted on from it (1 the next to redo); empty when there are fewer or n < 1.
  CommandPointer GetUndoCommand(int32_t n) const;
  CommandPointer GetRedoCommand(int32_t n) const;
  bool CanUndo() const { return !m_commands.empty() && m_cursor != m_commands.begin(); }
  bool CanRedo() const { return !m_commands.empty() && m_cursor != m_commands.end(); }
  // Empties a kept, non-empty history; the last done command names the base.
  void Clear();

  void SetBaseName(const QVString& name) { m_baseName = name; }
  const QVString& GetBaseName() const { return m_baseName; }
  void SetLimit(int32_t limit) { m_limit = limit; }
  int32_t GetLimit() const { return m_limit; }
  int32_t GetCount() const { return static_cast<int32_t>(m_commands.size()); }

  // The cursor and the last stepped position, so that a step whose command failed can be
  // taken back. Valid while no command is pushed, dropped or cleared.
  struct SPosition {
    CommandList::iterator cursor;
    CommandList::iterator lastStepped;
  };
  SPosition GetPosition() const { return {m_cursor, m_lastStepped}; }
  void SetPosition(const SPosition& position) {
    m_cursor = position.cursor;
    m_lastStepped = position.lastStepped;
  }

 private:
  CommandList m_commands;
  int32_t m_limit;
  CommandList::iterator m_lastStepped;
  CommandList::iterator m_cursor;
  QVString m_baseName;
};

}  // namespace Quivane
