#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVViewInterface;

extern const QVNamedIdentifier WorkViewEvent;
extern const QVNamedIdentifier WorkViewEventKey;

// Tells the application's handlers that a work view became current.
class QVWorkViewEventParameter {
 public:
  struct SWorkViewEventParameter {
    std::shared_ptr<QVViewInterface> workView;
    std::shared_ptr<QVViewInterface> parentView;
  };

  QVWorkViewEventParameter() = default;
  explicit QVWorkViewEventParameter(int32_t eventId);
  explicit QVWorkViewEventParameter(const QVEvent& event);
  QVWorkViewEventParameter(const QVWorkViewEventParameter&) = default;
  QVWorkViewEventParameter& operator=(const QVWorkViewEventParameter&) = default;
  virtual ~QVWorkViewEventParameter();

  static int32_t IsWorkViewEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

  const std::shared_ptr<QVViewInterface>& GetWorkView() const { return m_record.workView; }
  void SetWorkView(const std::shared_ptr<QVViewInterface>& view) { m_record.workView = view; }
  const std::shared_ptr<QVViewInterface>& GetParentView() const { return m_record.parentView; }
  void SetParentView(const std::shared_ptr<QVViewInterface>& view) { m_record.parentView = view; }

 private:
  int32_t m_eventId = 0;
  SWorkViewEventParameter m_record;
};

}  // namespace Quivane
