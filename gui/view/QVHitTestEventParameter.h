#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier HitTestEvent;
extern const QVNamedIdentifier HitTestEventKey;

// Asks a view whether it takes a point in its own coordinates: a handler clears the hit
// flag to let the point through, or answers the part of the window it lies on.
class QVHitTestEventParameter {
 public:
  struct SHitTestEventParameter {
    SPoint point;
    int32_t hit = 1;
    int32_t part = 0;
  };

  QVHitTestEventParameter() = default;
  explicit QVHitTestEventParameter(const QVEvent& event);

  static bool IsHitTestEvent(int32_t eventId);

  // Defaults unless the event is a hit test carrying the record.
  void ReadFromEvent(const QVEvent& event);
  // Makes the event a hit test carrying the record.
  void WriteToEvent(QVEvent& event) const;

  const SPoint& GetPoint() const { return m_record.point; }
  void SetPoint(const SPoint& point) { m_record.point = point; }
  int32_t GetHit() const { return m_record.hit; }
  void SetHit(int32_t hit) { m_record.hit = hit; }
  int32_t GetPart() const { return m_record.part; }
  void SetPart(int32_t part) { m_record.part = part; }

 private:
  SHitTestEventParameter m_record;
};

}  // namespace Quivane
