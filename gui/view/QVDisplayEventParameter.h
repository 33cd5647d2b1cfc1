#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

// The display configuration changed: the first when the main window hears of it from the
// platform, the second when a window hears of a resolution change from the platform layer.
extern const QVNamedIdentifier DisplaySettingsChangeEvent;
extern const QVNamedIdentifier DisplayResolutionChangeEvent;
extern const QVNamedIdentifier DisplayEventParameterKey;

// Names which display event happened; it carries nothing else, so listeners only compare
// the event's kind and nothing reads the record back.
class QVDisplayEventParameter {
 public:
  struct SDisplayEventParameter {};

  QVDisplayEventParameter() = default;
  QVDisplayEventParameter(const QVDisplayEventParameter&) = default;
  QVDisplayEventParameter& operator=(const QVDisplayEventParameter&) = default;
  virtual ~QVDisplayEventParameter();

  static bool IsDisplayEvent(int32_t kind);

  // Kind 0 unless `kind` is one of the two display kinds.
  void SetEventKind(int32_t kind);
  int32_t GetEventID() const { return m_kind; }
  // Sets the event's kind and stores the (empty) record.
  void WriteToEvent(QVEvent& event) const;

 private:
  int32_t m_kind = 0;
  SDisplayEventParameter m_record;
};

}  // namespace Quivane
