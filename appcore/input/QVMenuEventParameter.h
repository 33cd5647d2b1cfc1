#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVMenu;

extern const QVNamedIdentifier MenuEvent;
extern const QVNamedIdentifier MenuEventKey;

// Asks a view for the context menu to show; the handler answers with the menu.
class QVMenuEventParameter {
 public:
  struct SMenuEventParameter {
    std::shared_ptr<QVMenu> menu;
  };

  QVMenuEventParameter() = default;
  explicit QVMenuEventParameter(int32_t eventId);
  explicit QVMenuEventParameter(const QVEvent& event);
  QVMenuEventParameter(const QVMenuEventParameter&) = default;
  QVMenuEventParameter& operator=(const QVMenuEventParameter&) = default;
  virtual ~QVMenuEventParameter();

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

  const std::shared_ptr<QVMenu>& GetMenu() const { return m_record.menu; }
  void SetMenu(const std::shared_ptr<QVMenu>& menu) { m_record.menu = menu; }

 private:
  int32_t m_eventId = 0;
  SMenuEventParameter m_record;
};

}  // namespace Quivane
