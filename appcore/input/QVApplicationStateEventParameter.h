#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier ApplicationStateEvent;
extern const QVNamedIdentifier ApplicationStateEventKey;

// Tells the application's handlers that the application became active or inactive.
class QVApplicationStateEventParameter {
 public:
  struct SApplicationStateEventParameter {
    int32_t active = 0;
  };

  QVApplicationStateEventParameter() = default;
  explicit QVApplicationStateEventParameter(int32_t eventId);
  explicit QVApplicationStateEventParameter(const QVEvent& event);
  QVApplicationStateEventParameter(const QVApplicationStateEventParameter&) = default;
  QVApplicationStateEventParameter& operator=(const QVApplicationStateEventParameter&) = default;
  virtual ~QVApplicationStateEventParameter();

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

  int32_t GetActive() const { return m_record.active; }
  void SetActive(int32_t active) { m_record.active = active; }

 private:
  int32_t m_eventId = 0;
  SApplicationStateEventParameter m_record;
};

}  // namespace Quivane
