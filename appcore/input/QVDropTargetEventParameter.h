#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "foundation/QVData.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;
class QVFreeFormData;
class QVDropDataSource;

extern const QVNamedIdentifier DropTargetQueryEvent;
extern const QVNamedIdentifier DragOverEvent;
extern const QVNamedIdentifier DragEnterEvent;
extern const QVNamedIdentifier DragLeaveEvent;
extern const QVNamedIdentifier DropEvent;
extern const QVNamedIdentifier DropTargetEventKey;

// A drag over a window: where the pointer is, what the source allows and the effect the
// handler chose, plus read access to the dragged data. Data that carries this program
// instance's own signature is read from the program's own data object, so its typed items
// arrive as they are; other data is read from the native drag. Stored only in events of
// the five drop-target ids.
class QVDropTargetEventParameter {
 public:
  struct SDropTargetEventParameter {
    const QVDropDataSource* nativeDropData = nullptr;  // not owned
    int32_t fromThisProgram = 0;
    double windowX = 0.0;
    double windowY = 0.0;
    double viewX = 0.0;
    double viewY = 0.0;
    int32_t buttons = 0;
    uint32_t modifierKeys = 0;  // Alt 1, Shift 2, Ctrl 4
    int32_t allowedEffects = 0;
    int32_t effect = 0;  // the answer; 0 no drop
  };

  QVDropTargetEventParameter() = default;
  explicit QVDropTargetEventParameter(int32_t eventId);
  explicit QVDropTargetEventParameter(const QVEvent& event);
  QVDropTargetEventParameter(const QVDropTargetEventParameter&) = default;
  QVDropTargetEventParameter& operator=(const QVDropTargetEventParameter&) = default;
  virtual ~QVDropTargetEventParameter();

  static bool IsDropTargetEvent(int32_t eventId);
  // The event of a native drag kind: 1 over, 2 enter, 3 leave, 4 drop; 0 for any other.
  static int32_t EventIdFromNativeKind(int32_t kind);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  const QVDropDataSource* GetNativeDropData() const { return m_record.nativeDropData; }
  void SetNativeDropData(const QVDropDataSource* data) { m_record.nativeDropData = data; }
  int32_t IsFromThisProgram() const { return m_record.fromThisProgram; }
  void SetFromThisProgram(int32_t fromThisProgram) { m_record.fromThisProgram = fromThisProgram; }
  SPointD GetWindowPosition() const { return SPointD{m_record.windowX, m_record.windowY}; }
  void SetWindowPosition(const SPointD& p);
  SPoint GetWindowPoint() const { return GetWindowPosition().ToPoint(); }
  SPointD GetViewPosition() const { return SPointD{m_record.viewX, m_record.viewY}; }
  void SetViewPosition(const SPointD& p);
  // The view position truncated toward zero.
  SPoint GetPoint() const { return GetViewPosition().ToPoint(); }
  int32_t GetButtons() const { return m_record.buttons; }
  void SetButtons(int32_t buttons) { m_record.buttons = buttons; }
  uint32_t GetModifierKeys() const { return m_record.modifierKeys; }
  void SetModifierKeys(uint32_t modifiers) { m_record.modifierKeys = modifiers; }
  int32_t GetAllowedEffects() const { return m_record.allowedEffects; }
  void SetAllowedEffects(int32_t effects) { m_record.allowedEffects = effects; }
  int32_t GetEffect() const { return m_record.effect; }
  void SetEffect(int32_t effect) { m_record.effect = effect; }

  // Reads of the dragged data; with nothing to read from they find nothing.
  bool HasFormat(int32_t formatId) const;
  void GetFormats(std::vector<int32_t>& out) const;
  void GetData(int32_t formatId, QVData& out) const;
  // The program's own item of the kind, when the data comes from this program.
  std::shared_ptr<QVFreeFormData> GetProgramPayload(int32_t formatId) const;
  void GetFileList(std::vector<QVString>& out) const;

 private:
  const QVDropDataSource* GetDataSource() const;

  int32_t m_eventId = 0;
  SDropTargetEventParameter m_record;
};

}  // namespace Quivane
