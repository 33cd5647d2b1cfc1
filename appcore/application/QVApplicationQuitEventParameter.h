#pragma once

#include <cstdint>

namespace Quivane {

class QVEvent;

// What the quit-request and final-quit events carry: whether the quit may proceed. A
// handler refuses a quit request by writing accept 0 back into the same event.
class QVApplicationQuitEventParameter {
 public:
  struct SApplicationQuitEventParameter {
    int32_t accept = 1;
  };

  // The kind is kept only when it is one of the two quit events.
  explicit QVApplicationQuitEventParameter(int32_t eventKind = 0);
  explicit QVApplicationQuitEventParameter(const QVEvent& event);
  virtual ~QVApplicationQuitEventParameter() = default;

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventKind() const { return m_eventKind; }
  void SetAccept(int32_t accept) { m_record.accept = accept; }
  int32_t GetAccept() const { return m_record.accept; }

 private:
  SApplicationQuitEventParameter m_record;
  int32_t m_eventKind = 0;
};

}  // namespace Quivane
