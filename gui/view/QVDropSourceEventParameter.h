#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "foundation/QVNamedIdentifier.h"
#include "platform/api/QVDragLoop.h"

namespace Quivane {

class QVEvent;

// While the program drags its own data, the drag source hears of the pointer's progress,
// is asked whether the drag goes on, and is asked for cursor feedback.
extern const QVNamedIdentifier DropSourceDragging;
extern const QVNamedIdentifier DropSourceQueryContinue;
extern const QVNamedIdentifier DropSourceGiveFeedback;
extern const QVNamedIdentifier DropSourceEventParameterKey;

// Whether `kind` is one of the three drag-source kinds; handlers ask before reading.
bool IsDropSourceEventType(int32_t kind);

// The state of a drag the program started, and the drag source's answers to the platform.
class QVDropSourceEventParameter {
 public:
  // Answers to the query-continue event.
  enum : int32_t { kContinue = 1, kDrop = 2, kCancel = 3 };

  // The same fields in the same order as the platform layer's drag-source record.
  // The same record the platform's drag loop fills, so events carry it as it is.
  using SDropSourceEventParameter = SDropSourceRecord;

  // Kind 0 unless `kind` is a drag-source kind.
  explicit QVDropSourceEventParameter(int32_t kind = 0);
  // The event's kind and record when it is a drag-source event; else kind 0 and the defaults.
  explicit QVDropSourceEventParameter(const QVEvent& event);
  QVDropSourceEventParameter(const QVDropSourceEventParameter&) = default;
  QVDropSourceEventParameter& operator=(const QVDropSourceEventParameter&) = default;
  virtual ~QVDropSourceEventParameter();

  void ReadFromEvent(const QVEvent& event);
  // Sets the event's kind; stores the record only for a drag-source kind.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_kind; }
  const SDropSourceEventParameter& GetRecord() const { return m_record; }
  // The position truncated toward zero.
  SPoint GetPoint() const;
  void SetPoint(const SPointD& point);
  void SetButtons(int32_t buttons) { m_record.buttons = buttons; }
  void SetModifierKeys(int32_t keys) { m_record.modifierKeys = keys; }
  void SetEscape(int32_t down) { m_record.escape = down; }
  int32_t GetDragAction() const { return m_record.dragAction; }
  void SetDragAction(int32_t action) { m_record.dragAction = action; }
  void SetDropEffect(int32_t effect) { m_record.dropEffect = effect; }
  int32_t GetUseDefaultCursors() const { return m_record.useDefaultCursors; }
  void SetUseDefaultCursors(int32_t use) { m_record.useDefaultCursors = use; }

 private:
  int32_t m_kind = 0;
  SDropSourceEventParameter m_record;
};

}  // namespace Quivane
