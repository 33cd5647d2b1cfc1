#include "appcore/QVToolBarRefreshInfo.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"

namespace Quivane {

const QVNamedIdentifier ToolBarRefreshCommandEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ToolBarRefreshCommandKey(nullptr, nullptr, 0);
const QVNamedIdentifier ToolBarRefreshAllEvent(nullptr, nullptr, 0);

std::shared_ptr<QVToolBarRefreshInfo> QVToolBarRefreshInfo::Create() {
  return std::shared_ptr<QVToolBarRefreshInfo>(new QVToolBarRefreshInfo());
}

QVToolBarRefreshInfo::QVToolBarRefreshInfo() : m_sender(std::make_shared<QVEventSender>()) {}

QVToolBarRefreshInfo::~QVToolBarRefreshInfo() = default;

void QVToolBarRefreshInfo::Add(uint32_t eventId, uint32_t commandId) {
  std::shared_ptr<std::vector<uint32_t>>& commands = m_table[eventId];
  if (!commands) commands = std::make_shared<std::vector<uint32_t>>();
  commands->push_back(commandId);
}

void QVToolBarRefreshInfo::OnEvent(const QVEvent& event) {
  const auto found = m_table.find(static_cast<uint32_t>(event.GetEventID()));
  if (found == m_table.end()) return;
  // A copy: a receiver may register further commands while it is refreshed.
  const std::vector<uint32_t> commands = *found->second;
  for (uint32_t commandId : commands) RefreshCommand(commandId);
}

void QVToolBarRefreshInfo::RefreshCommand(uint32_t commandId) {
  if (!m_sender) return;
  QVEvent refresh(ToolBarRefreshCommandEvent.GetID());
  refresh.SetValue(static_cast<uint32_t>(ToolBarRefreshCommandKey.GetID()), static_cast<int64_t>(commandId));
  m_sender->Dispatch(refresh);
}

void QVToolBarRefreshInfo::RefreshAll() {
  if (!m_sender) return;
  QVEvent refresh(ToolBarRefreshAllEvent.GetID());
  m_sender->Dispatch(refresh);
}

void QVToolBarRefreshInfo::Clear() { m_table.clear(); }

}  // namespace Quivane
