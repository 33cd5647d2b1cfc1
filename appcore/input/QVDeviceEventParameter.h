#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier DeviceChangeEvent;
extern const QVNamedIdentifier DeviceEventKey;

// Announces that the system's devices changed; it carries nothing beyond that.
class QVDeviceEventParameter {
 public:
  struct SDeviceEventParameter {};

  QVDeviceEventParameter() = default;
  explicit QVDeviceEventParameter(int32_t eventId);
  explicit QVDeviceEventParameter(const QVEvent& event);
  QVDeviceEventParameter(const QVDeviceEventParameter&) = default;
  QVDeviceEventParameter& operator=(const QVDeviceEventParameter&) = default;
  virtual ~QVDeviceEventParameter();

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

 private:
  int32_t m_eventId = 0;
  SDeviceEventParameter m_record;
};

}  // namespace Quivane
