#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVEventSender;

// Refresh one command's buttons; the command id under ToolBarRefreshCommandKey as a
// 64-bit integer.
extern const QVNamedIdentifier ToolBarRefreshCommandEvent;
extern const QVNamedIdentifier ToolBarRefreshCommandKey;
// Refresh every button.
extern const QVNamedIdentifier ToolBarRefreshAllEvent;

// Which commands' buttons to ask again when an application event happens: per event id,
// the command ids whose enabled state or check mark depends on it. The refresh events go
// out through the table's own sender, to which the buttons' controllers connect.
class QVToolBarRefreshInfo {
 public:
  static std::shared_ptr<QVToolBarRefreshInfo> Create();
  virtual ~QVToolBarRefreshInfo();

  QVToolBarRefreshInfo(const QVToolBarRefreshInfo&) = delete;
  QVToolBarRefreshInfo& operator=(const QVToolBarRefreshInfo&) = delete;

  // A command added twice is refreshed twice.
  void Add(uint32_t eventId, uint32_t commandId);
  // Sends one command refresh per command registered for the event's id, in order.
  void OnEvent(const QVEvent& event);
  void RefreshCommand(uint32_t commandId);
  void RefreshAll();
  void Clear();

  const std::shared_ptr<QVEventSender>& GetSender() const { return m_sender; }

 private:
  QVToolBarRefreshInfo();

  std::map<uint32_t, std::shared_ptr<std::vector<uint32_t>>> m_table;
  std::shared_ptr<QVEventSender> m_sender;
};

}  // namespace Quivane
