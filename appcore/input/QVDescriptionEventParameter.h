#pragma once

#include <cstdint>

#include "foundation/QVDictionary.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier DescriptionResetEvent;
extern const QVNamedIdentifier DescriptionApplyEvent;
extern const QVNamedIdentifier DescriptionQueryEvent;
extern const QVNamedIdentifier DescriptionEventKey;

// The settings of a dialog or launcher as named values: reset them, apply a set, or
// answer with the current set.
class QVDescriptionEventParameter {
 public:
  struct SDescriptionEventParameter {
    QVDictionary settings;
  };

  QVDescriptionEventParameter() = default;
  explicit QVDescriptionEventParameter(int32_t eventId);
  explicit QVDescriptionEventParameter(const QVEvent& event);
  QVDescriptionEventParameter(const QVDescriptionEventParameter&) = default;
  QVDescriptionEventParameter& operator=(const QVDescriptionEventParameter&) = default;
  virtual ~QVDescriptionEventParameter();

  static bool IsDescriptionEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  void SetDictionary(const QVDictionary& settings) { m_record.settings = settings; }
  void GetDictionary(QVDictionary& out) const { out = m_record.settings; }

 private:
  int32_t m_eventId = 0;
  SDescriptionEventParameter m_record;
};

}  // namespace Quivane
