#include "db/QVElementScheme.h"

#include <algorithm>

#include "db/QVDB.h"
#include "db/QVDBConditional.h"
#include "db/QVDBException.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"

namespace Quivane {

namespace {

// Columns every element table has besides its parameters. A scheme row naming one of them
// would make the unknown data of a copied element overwrite the copy's identity, so such
// rows are not taken as columns. SQLite matches column names and row id aliases without
// regard to letter case.
bool IsRowIdentityColumn(const QVString& label) {
  static const char* const kNames[] = {"MainId", "_QV_ID", "ROWID", "OID", "_ROWID_"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* name) {
    return QVString::IsEqual(label, QVString(name), QVString::kIgnoreCase);
  });
}

}  // namespace

QVElementScheme::QVElementScheme(const QVString& tableName, uint32_t elementType,
                                 const std::weak_ptr<QVElementSchemeArray>& schemeArray)
    : m_schemeArray(schemeArray), m_elementType(elementType), m_tableName(tableName) {}

QVElementScheme::~QVElementScheme() = default;

void QVElementScheme::AddParameter(const QVString& label, int32_t dataType, uint32_t flag, int32_t lockType,
                                   uint32_t lockSpecified) {
  m_parameters.push_back(std::make_shared<QVParameterScheme>(label, dataType, flag, lockType, lockSpecified));
}

void QVElementScheme::AddLinkParameter(const QVString& label,
                                       const std::shared_ptr<QVElementScheme>& linkedScheme, int32_t lockType,
                                       uint32_t lockSpecified) {
  m_parameters.push_back(QVParameterScheme::CreateLink(label, linkedScheme, lockType, lockSpecified));
}

void QVElementScheme::SetOwnerFlags(uint32_t flags) {
  m_ownerFlags = flags;
  for (uint32_t kind : kKeyedElementKinds) {
    if (flags & kind) m_parameters.push_back(QVParameterScheme::CreateKey(kind));
  }
}

std::shared_ptr<QVParameterScheme> QVElementScheme::GetParameter(size_t index) const {
  return index < m_parameters.size() ? m_parameters[index] : nullptr;
}

std::shared_ptr<QVParameterScheme> QVElementScheme::GetStoredParameter(size_t index) const {
  return index < m_storedParameters.size() ? m_storedParameters[index] : nullptr;
}

int QVElementScheme::AddKeyConditions(QVDBTable& table, const SElementOwnerKeys& keys) const {
  int added = 0;
  for (uint32_t kind : kKeyedElementKinds) {
    if (!(m_ownerFlags & kind)) continue;
    table.AddCondition(QVDBConditional(QVString(GetKeyColumnName(kind)), QVDBConditional::kEqual,
                                       QVDBVariant(*keys.Key(kind))));
    ++added;
  }
  return added;
}

void QVElementScheme::SendKeyColumns(QVDBTableRow& row, const SElementOwnerKeys& keys) const {
  for (uint32_t kind : kKeyedElementKinds) {
    if (m_ownerFlags & kind) row.Send(QVString(GetKeyColumnName(kind)), QVDBVariant(*keys.Key(kind)));
  }
}

SElementOwnerKeys QVElementScheme::MaskKeys(const SElementOwnerKeys& keys) const {
  SElementOwnerKeys masked;
  for (uint32_t kind : kKeyedElementKinds) {
    if (m_ownerFlags & kind) *masked.Key(kind) = *keys.Key(kind);
  }
  return masked;
}

void QVElementScheme::AddDeletion(uint32_t index, const SElementOwnerKeys& keys) {
  m_deletions.push_back({keys, index});
}

void QVElementScheme::RemoveDeletion(uint32_t index, const SElementOwnerKeys& keys) {
  auto found = std::find_if(m_deletions.begin(), m_deletions.end(), [&](const SElementDeletion& deletion) {
    return deletion.index == index && deletion.keys == keys;
  });
  if (found != m_deletions.end()) m_deletions.erase(found);
}

void QVElementScheme::ForgetDeletions(uint32_t kinds, const SElementOwnerKeys& keys) {
  m_deletions.remove_if([&](const SElementDeletion& deletion) {
    for (uint32_t kind : kKeyedElementKinds) {
      if ((kinds & kind) && *deletion.keys.Key(kind) != *keys.Key(kind)) return false;
    }
    return true;
  });
}

void QVElementScheme::FlushDeletions(QVDB& database, bool keep) {
  if (m_deletions.empty()) return;
  const std::shared_ptr<QVElementSchemeArray> schemeArray = GetSchemeArray();
  if (m_elementType != 0 && schemeArray) {
    for (const SElementDeletion& deletion : m_deletions) {
      SElementOwnerKeys keys = deletion.keys;
      keys.PutIndex(m_elementType, deletion.index);
      schemeArray->DeleteOwnedRows(database, m_elementType, keys);
    }
  }
  if (database.IsTableExist(m_tableName)) {
    QVDBTable table;
    table.Bind(database, m_tableName);
    for (const SElementDeletion& deletion : m_deletions) {
      table.AddCondition(
          QVDBConditional(QVString("MainId"), QVDBConditional::kEqual, QVDBVariant(deletion.index)));
      AddKeyConditions(table, deletion.keys);
      if (!table.DeleteRows()) throw QVDBException();
      table.ClearConditions();
    }
  }
  if (!keep) m_deletions.clear();
}

void QVElementScheme::DeleteOwnedRows(QVDB& database, const SElementOwnerKeys& keys, bool wholeTableAllowed) {
  if (!database.IsTableExist(m_tableName)) return;
  QVDBTable table;
  table.Bind(database, m_tableName);
  // Without a key column the delete would take every row of the table: that is only ever
  // meant when the project itself goes, never because a scheme read from a file names no key.
  if (AddKeyConditions(table, keys) == 0 && !wholeTableAllowed) return;
  if (!table.DeleteRows()) throw QVDBException();
  table.ClearConditions();
}

bool QVElementScheme::IsDeclared(const QVString& label) const {
  return std::any_of(m_parameters.begin(), m_parameters.end(),
                     [&](const std::shared_ptr<QVParameterScheme>& parameter) {
                       return parameter->GetLabelName() == label;  // exact letter case
                     });
}

void QVElementScheme::LoadParameterSchemes(QVDBTable& paramSchemeTable) {
  paramSchemeTable.SetCondition(
      QVDBConditional(QVString("TableName"), QVDBConditional::kEqual, &m_tableName));
  QVDBTableRow row;
  for (bool more = paramSchemeTable.GetFirstRow(row); more; more = paramSchemeTable.GetNextRow(row)) {
    QVString label;
    row.Recv(QVString("LabelName"), QVDBRecvVariant(&label));
    row.ExecuteRecv();
    if (IsDeclared(label)) continue;
    RequirePlainIdentifier(label);
    if (IsRowIdentityColumn(label)) continue;
    auto parameter = std::make_shared<QVParameterScheme>(label);
    parameter->Read(row);
    m_storedParameters.push_back(parameter);
    m_ownerFlags |= parameter->GetOwnerType();
  }
  paramSchemeTable.EndRowEnumeration();
  paramSchemeTable.ClearConditions();
}

void QVElementScheme::WriteScheme(QVDBTable& paramSchemeTable, QVDBTable& elemSchemeTable) const {
  for (const std::shared_ptr<QVParameterScheme>& parameter : m_parameters) {
    parameter->Write(paramSchemeTable, m_tableName);
  }
  for (const std::shared_ptr<QVParameterScheme>& parameter : m_storedParameters) {
    parameter->Write(paramSchemeTable, m_tableName);
  }
  elemSchemeTable.AddCondition(QVDBConditional(QVString("TableName"), QVDBConditional::kEqual, &m_tableName));
  QVDBTableRow row;
  const bool found = elemSchemeTable.FindRow(row);
  elemSchemeTable.ClearConditions();
  if (!found) {
    if (!elemSchemeTable.InsertRow(row)) throw QVDBException();
    row.Send(QVString("TableName"), &m_tableName);
  }
  row.Send(QVString("ElemType"), m_elementType);
  row.Send(QVString("MaxIndex"), m_maxIndex);
  row.ExecuteSend();
}

}  // namespace Quivane
