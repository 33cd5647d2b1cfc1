#include "db/QVDBTable.h"

#include <algorithm>

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVDBStatement.h"
#include "db/QVDBTableRow.h"

namespace Quivane {

QVDBTable::QVDBTable() = default;
QVDBTable::~QVDBTable() = default;

void QVDBTable::Bind(QVDB& database, const QVString& table) { database.CreateTable(*this, table); }

void QVDBTable::Attach(std::unique_ptr<QVDBStatement> statement) {
  if (m_statement) throw QVDBException();
  m_statement = std::move(statement);
}

QVDBStatement& QVDBTable::Statement() const {
  if (!m_statement) throw QVDBException();
  return *m_statement;
}

void QVDBTable::SetCondition(const QVDBConditional& condition) { Statement().SetCondition(condition); }
void QVDBTable::AddCondition(const QVDBConditional& condition) { Statement().AndCondition(condition); }

void QVDBTable::SetConditions(const QVDBComplexConditional& conditions) {
  Statement().SetComplexCondition(conditions);
}

void QVDBTable::AddConditions(const QVDBComplexConditional& conditions) {
  Statement().AndComplexCondition(conditions);
}

void QVDBTable::ClearConditions() { Statement().ClearCondition(); }

int32_t QVDBTable::Count() { return Statement().CountRows(); }

void QVDBTable::EnsureIndex(const QVString& column) {
  Statement().GetDriver().EnsureIndex(Statement().GetTable(), column);
}

bool QVDBTable::FindRow(QVDBTableRow& row) {
  // One query that stops at the first match: counting first would read every row a second
  // time, and without an index on the conditions' columns that is the whole table.
  int32_t id = 0;
  if (!Statement().FindFirstRowId(id)) return false;
  row.Bind(*m_statement, id);
  m_lastFoundRowId = id;
  return true;
}

bool QVDBTable::InsertRow(QVDBTableRow& row) {
  QVDBStatement& statement = Statement();
  try {
    if (statement.Insert() == 0) return false;
  } catch (const QVDBException&) {
    return false;  // a view, or a table the file does not let us write
  }
  row.Bind(statement, statement.GetLastInsertRowId());
  m_lastFoundRowId = statement.GetLastInsertRowId();
  return true;
}

void QVDBTable::GetRow(QVDBTableRow& row, int32_t rowId) { row.Bind(Statement(), rowId); }

bool QVDBTable::GetFirstRow(QVDBTableRow& row) {
  QVDBStatement& statement = Statement();
  if (m_enumeration) throw QVDBException();
  const int32_t count = statement.CountRows();
  if (count <= 0) return false;
  auto enumeration = std::make_unique<SEnumeration>();
  enumeration->ids.resize(static_cast<size_t>(count));
  enumeration->fetched = std::max(0, statement.SelectRowIds(enumeration->ids.data(), count));
  if (enumeration->fetched == 0) return false;
  row.Bind(statement, enumeration->ids[0]);
  m_enumeration = std::move(enumeration);
  return true;
}

bool QVDBTable::GetNextRow(QVDBTableRow& row) {
  QVDBStatement& statement = Statement();
  if (!m_enumeration) throw QVDBException();
  if (m_enumeration->index >= m_enumeration->fetched) return false;
  ++m_enumeration->index;
  if (m_enumeration->index >= m_enumeration->fetched) return false;
  row.Bind(statement, m_enumeration->ids[static_cast<size_t>(m_enumeration->index)]);
  return true;
}

int32_t QVDBTable::GetRemainingRowCount() const {
  if (!m_enumeration) return 0;
  return std::max(0, m_enumeration->fetched - m_enumeration->index - 1);
}

void QVDBTable::GetRowIds(std::vector<int32_t>& ids) {
  QVDBStatement& statement = Statement();
  ids.clear();
  const int32_t count = statement.CountRows();
  if (count <= 0) return;
  ids.resize(static_cast<size_t>(count));
  ids.resize(static_cast<size_t>(std::max(0, statement.SelectRowIds(ids.data(), count))));
}

bool QVDBTable::DeleteRow(int32_t rowId) { return Statement().DeleteRow(rowId) != 0; }

void QVDBTable::DeleteRowsByIds(const std::vector<int32_t>& ids) {
  QVDBStatement& statement = Statement();
  for (int32_t id : ids) statement.DeleteRow(id);
}

bool QVDBTable::DeleteRows() { return Statement().DeleteRows() != 0; }

}  // namespace Quivane
