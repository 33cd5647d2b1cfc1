#include "document/model/QVDoCommandStack.h"

#include <iterator>

namespace Quivane {

QVDoCommandStack::QVDoCommandStack(int32_t limit)
    : m_limit(limit), m_lastStepped(m_commands.end()), m_cursor(m_commands.end()) {}

void QVDoCommandStack::Push(CommandPointer command) {
  if (m_limit == 0 || !command) return;
  m_commands.erase(m_cursor, m_commands.end());
  if (m_limit > 0) {
    while (GetCount() >= m_limit) {
      if (GetCount() == m_limit) m_baseName = m_commands.front()->GetName();
      m_commands.pop_front();
    }
  }
  m_commands.push_back(std::move(command));
  m_cursor = m_commands.end();
  m_lastStepped = m_commands.end();
}

QVDoCommandStack::CommandPointer QVDoCommandStack::Current() const {
  if (m_commands.empty() || m_cursor == m_commands.begin()) return nullptr;
  return *std::prev(m_cursor);
}

QVDoCommandStack::CommandPointer QVDoCommandStack::StepBack() {
  if (m_cursor == m_commands.begin()) return nullptr;
  --m_cursor;
  m_lastStepped = m_cursor;
  return *m_cursor;
}

QVDoCommandStack::CommandPointer QVDoCommandStack::StepForward() {
  if (m_cursor == m_commands.end()) return nullptr;
  m_lastStepped = m_cursor;
  return *m_cursor++;
}

QVDoCommandStack::CommandPointer QVDoCommandStack::GetUndoCommand(int32_t n) const {
  if (n < 1) return nullptr;
  auto position = CommandList::const_iterator(m_cursor);
  for (int32_t i = 0; i < n; ++i) {
    if (position == m_commands.begin()) return nullptr;
    --position;
  }
  return *position;
}

QVDoCommandStack::CommandPointer QVDoCommandStack::GetRedoCommand(int32_t n) const {
  if (n < 1) return nullptr;
  auto position = CommandList::const_iterator(m_cursor);
  for (int32_t i = 1; i < n && position != m_commands.end(); ++i) ++position;
  return position == m_commands.end() ? nullptr : *position;
}

void QVDoCommandStack::Clear() {
  if (m_limit == 0 || m_commands.empty()) return;
  if (m_cursor != m_commands.begin()) m_baseName = (*std::prev(m_cursor))->GetName();
  m_commands.clear();
  m_cursor = m_commands.end();
  m_lastStepped = m_commands.end();
}

}  // namespace Quivane
