#include "db/QVElementSchemeArray.h"

#include <algorithm>

#include "db/QVDB.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"

namespace Quivane {

std::shared_ptr<QVElementSchemeArray> QVElementSchemeArray::Create() {
  std::shared_ptr<QVElementSchemeArray> schemeArray(new QVElementSchemeArray());
  schemeArray->m_self = schemeArray;
  return schemeArray;
}

QVElementSchemeArray::~QVElementSchemeArray() = default;

std::shared_ptr<QVElementScheme> QVElementSchemeArray::Find(const QVString& tableName) const {
  for (const std::shared_ptr<QVElementScheme>& scheme : m_schemes) {
    if (scheme->GetTableName() == tableName) return scheme;  // exact letter case
  }
  return nullptr;
}

std::shared_ptr<QVElementScheme> QVElementSchemeArray::FindOrCreate(const QVString& tableName,
                                                                    uint32_t elementType) {
  if (std::shared_ptr<QVElementScheme> found = Find(tableName)) return found;
  m_schemes.push_back(std::make_shared<QVElementScheme>(tableName, elementType, m_self));
  return m_schemes.back();
}

void QVElementSchemeArray::RemoveScheme(const QVString& tableName) {
  auto found = std::find_if(
      m_schemes.begin(), m_schemes.end(),
      [&](const std::shared_ptr<QVElementScheme>& scheme) { return scheme->GetTableName() == tableName; });
  if (found != m_schemes.end()) m_schemes.erase(found);
}

void QVElementSchemeArray::LoadSchemes(QVDB& database) {
  QVDBTable elemSchemeTable;
  elemSchemeTable.Bind(database, QVString("ElemScheme"));
  QVDBTable paramSchemeTable;
  paramSchemeTable.Bind(database, QVString("ParamScheme"));
  QVDBTableRow row;
  for (bool more = elemSchemeTable.GetFirstRow(row); more; more = elemSchemeTable.GetNextRow(row)) {
    QVString tableName;
    uint32_t elementType = 0;
    uint32_t maxIndex = 0;
    row.Recv(QVString("TableName"), QVDBRecvVariant(&tableName));
    row.Recv(QVString("ElemType"), QVDBRecvVariant(&elementType));
    row.Recv(QVString("MaxIndex"), QVDBRecvVariant(&maxIndex));
    row.ExecuteRecv();
    // The name is bound as a table and written back: only a plain name may come from a file.
    RequirePlainIdentifier(tableName);
    std::shared_ptr<QVElementScheme> scheme = FindOrCreate(tableName, elementType);
    scheme->m_maxIndex = maxIndex;
    scheme->LoadParameterSchemes(paramSchemeTable);
  }
  elemSchemeTable.EndRowEnumeration();
}

void QVElementSchemeArray::SaveSchemes(QVDB& database) const {
  QVDBTable elemSchemeTable;
  elemSchemeTable.Bind(database, QVString("ElemScheme"));
  QVDBTable paramSchemeTable;
  paramSchemeTable.Bind(database, QVString("ParamScheme"));
  for (const std::shared_ptr<QVElementScheme>& scheme : m_schemes) {
    scheme->WriteScheme(paramSchemeTable, elemSchemeTable);
  }
}

void QVElementSchemeArray::FlushDeletions(QVDB& database, bool keep) {
  for (const std::shared_ptr<QVElementScheme>& scheme : m_schemes) scheme->FlushDeletions(database, keep);
}

void QVElementSchemeArray::DeleteOwnedRows(QVDB& database, uint32_t kind, const SElementOwnerKeys& keys) {
  const bool wholeTableAllowed = kind == kElementKindProject;
  for (const std::shared_ptr<QVElementScheme>& scheme : m_schemes) {
    if (scheme->GetOwnerFlags() & kind) scheme->DeleteOwnedRows(database, keys, wholeTableAllowed);
  }
}

void QVElementSchemeArray::ForgetDeletions(uint32_t kinds, const SElementOwnerKeys& keys) {
  for (const std::shared_ptr<QVElementScheme>& scheme : m_schemes) {
    if (scheme->GetOwnerFlags() & kinds) scheme->ForgetDeletions(kinds, keys);
  }
}

}  // namespace Quivane
