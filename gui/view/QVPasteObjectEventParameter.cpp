#include "gui/view/QVPasteObjectEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier PasteObjectEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PasteObjectEventParameterKey(nullptr, nullptr, 0);

namespace {

// The kind number of perspective rulers.
constexpr int32_t kPerspectiveRulerKind = 5;

void WriteRecord(QVEvent& event, const QVPasteObjectEventParameter::SPasteObjectEventParameter& record) {
  event.SetEventID(PasteObjectEvent.GetID());
  event.SetValue(RecordKey(PasteObjectEventParameterKey), record);
}

}  // namespace

QVPasteObjectEventParameter::QVPasteObjectEventParameter() = default;

QVPasteObjectEventParameter::QVPasteObjectEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVPasteObjectEventParameter::~QVPasteObjectEventParameter() = default;

int32_t QVPasteObjectEventParameter::GetEventID() const { return PasteObjectEvent.GetID(); }

void QVPasteObjectEventParameter::ReadFromEvent(const QVEvent& event) {
  m_record = SPasteObjectEventParameter();
  if (event.GetEventID() != PasteObjectEvent.GetID()) return;
  SPasteObjectEventParameter stored;
  if (event.GetValue(RecordKey(PasteObjectEventParameterKey), stored)) m_record = stored;
}

void QVPasteObjectEventParameter::WriteToEvent(QVEvent& event) const { WriteRecord(event, m_record); }

void WritePasteObjectEvent(QVEvent& event, const std::shared_ptr<QVModel>& target, int32_t kindCode,
                           const std::shared_ptr<QVPasteObjectEventParameter::ObjectList>& objects) {
  QVPasteObjectEventParameter::SPasteObjectEventParameter record;
  record.target = target;
  record.kindCode = kindCode;
  record.objects = objects;
  WriteRecord(event, record);
}

void WritePasteObjectListEvent(QVEvent& event, const std::shared_ptr<QVModel>& target,
                               const std::shared_ptr<QVPasteObjectEventParameter::PositionList>& list) {
  QVPasteObjectEventParameter::SPasteObjectEventParameter record;
  record.target = target;
  const bool perspectiveFirst = list && !list->empty() && list->front().first == kPerspectiveRulerKind;
  record.kindCode =
      perspectiveFirst ? QVPasteObjectEventParameter::kPerspectiveList : QVPasteObjectEventParameter::kList;
  record.list = list;
  WriteRecord(event, record);
}

void WritePasteObjectValueEvent(QVEvent& event, const std::shared_ptr<QVModel>& target, int32_t value) {
  QVPasteObjectEventParameter::SPasteObjectEventParameter record;
  record.target = target;
  record.kindCode = QVPasteObjectEventParameter::kValue;
  record.value = value;
  WriteRecord(event, record);
}

}  // namespace Quivane
