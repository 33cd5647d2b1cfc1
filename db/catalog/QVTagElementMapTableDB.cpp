#include "db/catalog/QVTagElementMapTableDB.h"

#include "db/QVDB.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kRowUnavailable = 101;
const QVString kTagIdColumn(u"TagId");
const QVString kElementIdColumn(u"ElementId");

QVDBConditional Equals(const QVString& column, int32_t value) {
  return QVDBConditional(column, QVDBConditional::kEqual, QVDBVariant(value));
}

}  // namespace

QVTagElementMapTableDB::QVTagElementMapTableDB(QVDB& database, const QVString& table) {
  database.CreateTable(m_table, table);
}

QVTagElementMapTableDB::~QVTagElementMapTableDB() = default;

void QVTagElementMapTableDB::SetPairConditions(int32_t tagId, int32_t elementId) {
  m_table.SetCondition(Equals(kTagIdColumn, tagId));
  m_table.AddCondition(Equals(kElementIdColumn, elementId));
}

int QVTagElementMapTableDB::AddMapping(int32_t* rowId, const STagElementPair& pair) {
  SetPairConditions(pair.tagId, pair.elementId);
  QVDBTableRow row;
  const bool found = m_table.FindRow(row);
  m_table.ClearConditions();
  if (!found) {
    if (!m_table.InsertRow(row)) ThrowQVException(kRowUnavailable);
    row.Send(kTagIdColumn, QVDBVariant(pair.tagId));
    row.Send(kElementIdColumn, QVDBVariant(pair.elementId));
    row.ExecuteSend();
    row.ClearRequests();
  }
  if (rowId != nullptr) *rowId = row.GetRowId();
  return 0;
}

void QVTagElementMapTableDB::RemoveElement(int32_t elementId) {
  m_table.SetCondition(Equals(kElementIdColumn, elementId));
  m_table.DeleteRows();
  m_table.ClearConditions();
}

void QVTagElementMapTableDB::RemoveMapping(int32_t tagId, int32_t elementId) {
  SetPairConditions(tagId, elementId);
  m_table.DeleteRows();
  m_table.ClearConditions();
}

void QVTagElementMapTableDB::ListByTag(std::vector<STagElementPair>& pairs, int32_t tagId) {
  List(pairs, kTagIdColumn, tagId, kElementIdColumn, true);
}

void QVTagElementMapTableDB::ListByElement(std::vector<STagElementPair>& pairs, int32_t elementId) {
  List(pairs, kElementIdColumn, elementId, kTagIdColumn, false);
}

void QVTagElementMapTableDB::List(std::vector<STagElementPair>& pairs, const QVString& keyColumn, int32_t key,
                                  const QVString& otherColumn, bool keyIsTag) {
  pairs.clear();
  m_table.SetCondition(Equals(keyColumn, key));
  QVDBTableRow row;
  for (bool more = m_table.GetFirstRow(row); more; more = m_table.GetNextRow(row)) {
    int32_t other = 0;
    row.Recv(otherColumn, QVDBRecvVariant(&other));
    if (row.ExecuteRecv())
      pairs.push_back(keyIsTag ? STagElementPair{key, other} : STagElementPair{other, key});
    row.ClearRequests();
  }
  m_table.EndRowEnumeration();
  m_table.ClearConditions();
}

}  // namespace Quivane
