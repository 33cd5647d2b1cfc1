#include "appcore/input/QVDropTargetEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDropDataSource.h"

namespace Quivane {

const QVNamedIdentifier DropTargetQueryEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DragOverEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DragEnterEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DragLeaveEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DropEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DropTargetEventKey(nullptr, nullptr, 0);

QVDropTargetEventParameter::QVDropTargetEventParameter(int32_t eventId) { SetEventID(eventId); }

QVDropTargetEventParameter::QVDropTargetEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVDropTargetEventParameter::~QVDropTargetEventParameter() = default;

bool QVDropTargetEventParameter::IsDropTargetEvent(int32_t eventId) {
  return IsOneOfEvents(eventId,
                       {&DropTargetQueryEvent, &DragOverEvent, &DragEnterEvent, &DragLeaveEvent, &DropEvent});
}

int32_t QVDropTargetEventParameter::EventIdFromNativeKind(int32_t kind) {
  switch (kind) {
    case 1:
      return DragOverEvent.GetID();
    case 2:
      return DragEnterEvent.GetID();
    case 3:
      return DragLeaveEvent.GetID();
    case 4:
      return DropEvent.GetID();
    default:
      return 0;
  }
}

void QVDropTargetEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SDropTargetEventParameter();
  if (!IsDropTargetEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(DropTargetEventKey), m_record);
}

void QVDropTargetEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  if (IsDropTargetEvent(m_eventId)) event.SetValue(RecordKey(DropTargetEventKey), m_record);
}

bool QVDropTargetEventParameter::SetEventID(int32_t eventId) {
  if (!IsDropTargetEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

void QVDropTargetEventParameter::SetWindowPosition(const SPointD& p) {
  m_record.windowX = p.x;
  m_record.windowY = p.y;
}

void QVDropTargetEventParameter::SetViewPosition(const SPointD& p) {
  m_record.viewX = p.x;
  m_record.viewY = p.y;
}

const QVDropDataSource* QVDropTargetEventParameter::GetDataSource() const {
  return m_record.fromThisProgram != 0 ? GetProgramDragData() : m_record.nativeDropData;
}

bool QVDropTargetEventParameter::HasFormat(int32_t formatId) const {
  const QVDropDataSource* source = GetDataSource();
  return source != nullptr && source->HasFormat(formatId);
}

void QVDropTargetEventParameter::GetFormats(std::vector<int32_t>& out) const {
  out.clear();
  if (const QVDropDataSource* source = GetDataSource()) source->GetFormats(out);
}

void QVDropTargetEventParameter::GetData(int32_t formatId, QVData& out) const {
  out.Empty();
  if (const QVDropDataSource* source = GetDataSource()) source->GetData(formatId, out);
}

std::shared_ptr<QVFreeFormData> QVDropTargetEventParameter::GetProgramPayload(int32_t formatId) const {
  const QVDropDataSource* source = m_record.fromThisProgram != 0 ? GetProgramDragData() : nullptr;
  return source ? source->GetPayload(formatId) : nullptr;
}

void QVDropTargetEventParameter::GetFileList(std::vector<QVString>& out) const {
  out.clear();
  if (const QVDropDataSource* source = GetDataSource()) source->GetFileList(out);
}

}  // namespace Quivane
