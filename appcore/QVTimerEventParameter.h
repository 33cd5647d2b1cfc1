#pragma once

#include <cstdint>

#include "appcore/QVTimeSecond.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier TimerEvent;
extern const QVNamedIdentifier TimerEventParameterKey;

// What a timer event carries: which timer fired, when, since when it runs and its period.
// Written into an event as one record under its own key.
class QVTimerEventParameter {
 public:
  struct STimerEventParameter {
    uint32_t timerId = 0;
    QVTimeSecond currentTime;
    QVTimeSecond startTime;
    QVTimeSecond interval;
  };

  // The timer kind with a default record.
  QVTimerEventParameter();
  // Kind 0 unless `kind` is the timer kind.
  explicit QVTimerEventParameter(int32_t kind);
  // The event's kind and record when it is a timer event; else kind 0 and the defaults.
  explicit QVTimerEventParameter(const QVEvent& event);
  QVTimerEventParameter(const QVTimerEventParameter&) = default;
  QVTimerEventParameter& operator=(const QVTimerEventParameter&) = default;
  virtual ~QVTimerEventParameter();

  void ReadFromEvent(const QVEvent& event);
  // Sets the event's kind to this parameter's kind and stores a copy of the record.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_kind; }
  uint32_t GetTimerID() const { return m_record.timerId; }
  void SetTimerID(uint32_t timerId) { m_record.timerId = timerId; }
  const QVTimeSecond& GetCurrentTime() const { return m_record.currentTime; }
  void SetCurrentTime(const QVTimeSecond& time) { m_record.currentTime = time; }
  const QVTimeSecond& GetStartTime() const { return m_record.startTime; }
  void SetStartTime(const QVTimeSecond& time) { m_record.startTime = time; }
  const QVTimeSecond& GetInterval() const { return m_record.interval; }
  void SetInterval(const QVTimeSecond& interval) { m_record.interval = interval; }

 private:
  int32_t m_kind = 0;
  STimerEventParameter m_record;
};

}  // namespace Quivane
