#include "db/QVParameterScheme.h"

#include "db/QVDBConditional.h"
#include "db/QVDBException.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/SElementOwnerKeys.h"

namespace Quivane {

namespace {

// Lock types of the "LockType" column.
constexpr int32_t kLockNone = 0;
constexpr int32_t kLockOwner = 1;
constexpr int32_t kLockAll = 2;
constexpr int32_t kLockSpecified = 3;
constexpr int32_t kLockOwnerAndSpecified = 4;

}  // namespace

QVParameterScheme::QVParameterScheme(const QVString& label) : m_labelName(label) {}

QVParameterScheme::QVParameterScheme(const QVString& label, int32_t dataType, uint32_t flag, int32_t lockType,
                                     uint32_t lockSpecified)
    : m_labelName(label),
      m_dataType(dataType),
      m_flag(flag),
      m_lockType(lockType),
      m_lockSpecified(lockSpecified) {}

QVParameterScheme::~QVParameterScheme() = default;

std::shared_ptr<QVParameterScheme> QVParameterScheme::CreateKey(uint32_t kind) {
  const char* name = GetKeyColumnName(kind);
  auto key =
      std::make_shared<QVParameterScheme>(name ? QVString(name) : QVString(), kDataInteger, 0, kLockAll, 0);
  key->m_ownerType = kind;
  return key;
}

std::shared_ptr<QVParameterScheme> QVParameterScheme::CreateLink(
    const QVString& label, const std::shared_ptr<QVElementScheme>& linkedScheme, int32_t lockType,
    uint32_t lockSpecified) {
  auto link = std::make_shared<QVParameterScheme>(label, kDataInteger, 0, lockType, lockSpecified);
  link->m_linkedScheme = linkedScheme;
  return link;
}

uint32_t QVParameterScheme::GetLockBits(uint32_t ownerElementType) const {
  switch (m_lockType) {
    case kLockNone:
      return 0;
    case kLockOwner:
      return ownerElementType != 0 ? ownerElementType : kElementKindProject;
    case kLockAll:
      return 0xFFFFFFFFu;
    case kLockSpecified:
      return m_lockSpecified;
    case kLockOwnerAndSpecified:
      return ownerElementType != 0 ? (ownerElementType | m_lockSpecified)
                                   : (m_lockSpecified | kElementKindProject);
    default:
      return 0xFFFFFFFFu;
  }
}

void QVParameterScheme::Read(QVDBTableRow& row) {
  row.Recv(QVString("DataType"), QVDBRecvVariant(&m_dataType));
  row.Recv(QVString("Flag"), QVDBRecvVariant(&m_flag));
  row.Recv(QVString("OwnerType"), QVDBRecvVariant(&m_ownerType));
  row.Recv(QVString("LockType"), QVDBRecvVariant(&m_lockType));
  row.Recv(QVString("LockSpecified"), QVDBRecvVariant(&m_lockSpecified));
  row.Recv(QVString("LinkTable"), QVDBRecvVariant(&m_linkTableName));
  row.ExecuteRecv();
  // The link table name is written back and used to bind a table: a file must not be able
  // to hand over anything but a plain name.
  if (m_linkTableName.GetLength() != 0) RequirePlainIdentifier(m_linkTableName);
}

void QVParameterScheme::Write(QVDBTable& paramSchemeTable, const QVString& tableName) const {
  paramSchemeTable.AddCondition(QVDBConditional(QVString("TableName"), QVDBConditional::kEqual, &tableName));
  paramSchemeTable.AddCondition(
      QVDBConditional(QVString("LabelName"), QVDBConditional::kEqual, &m_labelName));
  QVDBTableRow row;
  const bool found = paramSchemeTable.FindRow(row);
  paramSchemeTable.ClearConditions();
  if (!found) {
    if (!paramSchemeTable.InsertRow(row)) throw QVDBException();
    row.Send(QVString("TableName"), &tableName);
    row.Send(QVString("LabelName"), &m_labelName);
  }
  const std::shared_ptr<QVElementScheme> linked = m_linkedScheme.lock();
  const QVString linkTable = linked ? linked->GetTableName() : m_linkTableName;
  row.Send(QVString("DataType"), m_dataType);
  row.Send(QVString("Flag"), m_flag);
  row.Send(QVString("OwnerType"), m_ownerType);
  row.Send(QVString("LockType"), m_lockType);
  row.Send(QVString("LockSpecified"), m_lockSpecified);
  row.Send(QVString("LinkTable"), &linkTable);
  row.ExecuteSend();
}

}  // namespace Quivane
