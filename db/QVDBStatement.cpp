#include "db/QVDBStatement.h"

#include <algorithm>
#include <vector>

#include "db/QVDBBlobSource.h"
#include "db/QVDBException.h"

namespace Quivane {

namespace {

constexpr size_t kTextCacheCapacity = 16;

bool IsSameReference(const SColumnReference& a, const SColumnReference& b) {
  if (a.table.has_value() != b.table.has_value()) return false;
  return (!a.table || IsSameName(*a.table, *b.table)) && IsSameName(a.column, b.column);
}

}  // namespace

QVDBStatement::QVDBStatement(QVDBSource& driver, const QVString& table)
    : m_driver(&driver), m_table(table), m_texts(std::make_shared<STextCache>()) {}

QVDBStatement::QVDBStatement(const QVDBStatement& tableStatement, int32_t rowId)
    : m_driver(tableStatement.m_driver),
      m_table(tableStatement.m_table),
      m_join(tableStatement.m_join),
      m_limit(1),
      m_texts(tableStatement.m_texts) {
  BindRow(rowId);
}

void QVDBStatement::BindRow(int32_t rowId) {
  m_rowId = rowId;
  m_rowCondition = m_join ? QVDBConditional::ForRowId(m_table, QVDBConditional::kEqual, QVDBVariant(rowId))
                          : QVDBConditional::ForRowId(QVDBConditional::kEqual, QVDBVariant(rowId));
}

void QVDBStatement::SetJoin(const SJoinConditions& conditions) {
  m_texts = std::make_shared<STextCache>();  // texts built for the old join no longer fit
  SJoin join;
  join.kind = SJoin::kInner;
  join.conditions = std::make_shared<const SJoinConditions>(conditions);
  m_join = std::move(join);
}

void QVDBStatement::SetCondition(const QVDBConditional& condition) {
  m_condition = std::make_shared<QVDBComplexConditional>();
  m_condition->And(condition);
}

void QVDBStatement::SetComplexCondition(const QVDBComplexConditional& condition) {
  m_condition = std::make_shared<QVDBComplexConditional>();
  m_condition->And(condition);
}

void QVDBStatement::AndCondition(const QVDBConditional& condition) {
  if (!m_condition) m_condition = std::make_shared<QVDBComplexConditional>();
  m_condition->And(condition);
}

void QVDBStatement::AndComplexCondition(const QVDBComplexConditional& condition) {
  if (!m_condition) m_condition = std::make_shared<QVDBComplexConditional>();
  m_condition->And(condition);
}

// --- table operations ----------------------------------------------------------------

// A count or id select that fails (a damaged file, a missing table) raises: taken as
// "no rows" it would let a damaged document pass for an empty one.
int32_t QVDBStatement::CountRows() {
  const int32_t count = m_driver->CountRows(m_table, m_join ? &*m_join : nullptr, m_condition.get());
  if (count < 0) throw QVDBException();
  return count;
}

int32_t QVDBStatement::SelectRowIds(int32_t* ids, int32_t capacity) {
  const int32_t stored =
      m_driver->SelectRowIds(ids, capacity, m_table, m_join ? &*m_join : nullptr, m_condition.get());
  if (stored < 0) throw QVDBException();
  return stored;
}

bool QVDBStatement::FindFirstRowId(int32_t& id) { return SelectRowIds(&id, 1) == 1; }

int QVDBStatement::Insert() {
  if (HasJoin() || HasCondition()) return 0;
  QVString& statement = m_texts->insert;
  if (statement.GetLength() == 0) {
    SStatementFragment fragment;
    m_driver->MakeInsertFragment(fragment, m_table);
    m_driver->JoinFragments(statement, {fragment});
    m_driver->AppendTerminator(statement);
  }
  m_driver->Execute(statement, nullptr);
  return 1;
}

int32_t QVDBStatement::GetLastInsertRowId() { return m_driver->GetLastInsertRowId(); }

int QVDBStatement::DeleteRows() {
  try {
    QVString statement;
    m_driver->StartDelete(statement, m_table);
    if (m_join) m_driver->AppendJoins(statement, *m_join);
    SColumnBindings parameters;
    m_driver->AppendWhere(statement, parameters, m_condition.get());
    m_driver->AppendTerminator(statement);
    m_driver->Execute(statement, &parameters);
    return 1;
  } catch (...) {
    return 0;
  }
}

int QVDBStatement::DeleteRow(int32_t rowId) {
  try {
    QVDBComplexConditional where;
    where.And(m_join ? QVDBConditional::ForRowId(m_table, QVDBConditional::kEqual, QVDBVariant(rowId))
                     : QVDBConditional::ForRowId(QVDBConditional::kEqual, QVDBVariant(rowId)));
    if (HasCondition()) where.And(*m_condition);
    QVString statement;
    m_driver->StartDelete(statement, m_table);
    if (m_join) m_driver->AppendJoins(statement, *m_join);
    SColumnBindings parameters;
    m_driver->AppendWhere(statement, parameters, &where);
    m_driver->AppendTerminator(statement);
    m_driver->Execute(statement, &parameters);
    return 1;
  } catch (...) {
    return 0;
  }
}

// --- row operations ------------------------------------------------------------------

void QVDBStatement::QueueRead(const QVString& table, const QVString& column, QVDBRecvVariant output) {
  SColumnRequest& request = m_requests.emplace_back();
  request.kind = kRead;
  request.table = table;
  request.column = column;
  request.output.emplace(std::move(output));
}

void QVDBStatement::QueueWrite(const QVString& table, const QVString& column, QVDBVariant value) {
  SColumnRequest& request = m_requests.emplace_back();
  request.kind = kWrite;
  request.table = table;
  request.column = column;
  request.value.emplace(std::move(value));
}

int QVDBStatement::Execute(bool read) {
  if (m_requests.empty()) return 0;
  const int32_t expected = read ? kRead : kWrite;
  if (std::any_of(m_requests.begin(), m_requests.end(),
                  [&](const SColumnRequest& request) { return request.kind != expected; })) {
    throw QVDBException();
  }
  try {
    if (read) {
      ExecuteRead();
    } else {
      ExecuteWrite();
    }
  } catch (...) {
    throw QVDBException();
  }
  return std::all_of(m_requests.begin(), m_requests.end(),
                     [](const SColumnRequest& request) { return request.result == kBindingDone; })
             ? 1
             : 0;
}

int32_t QVDBStatement::GetRequestResult(const QVString& table, const QVString& column) const {
  for (const SColumnRequest& request : m_requests) {
    if (IsSameName(request.table, table) && IsSameName(request.column, column)) return request.result;
  }
  return kBindingNotDone;
}

const QVString* QVDBStatement::FindText(int32_t kind, const SColumnReferences& columns) const {
  // Only a row statement's own condition is known to take nothing but the row id.
  if (!m_rowCondition || HasCondition()) return nullptr;
  for (const STextCache::SEntry& entry : m_texts->entries) {
    if (entry.kind == kind &&
        std::equal(entry.columns.begin(), entry.columns.end(), columns.begin(), columns.end(), IsSameReference)) {
      return &entry.text;
    }
  }
  return nullptr;
}

void QVDBStatement::KeepText(int32_t kind, const SColumnReferences& columns, const QVString& text) {
  if (!m_rowCondition || HasCondition()) return;
  std::vector<STextCache::SEntry>& entries = m_texts->entries;
  if (entries.size() >= kTextCacheCapacity) entries.erase(entries.begin());
  entries.push_back({kind, columns, text});
}

SColumnBinding QVDBStatement::RowIdParameter() const {
  SColumnBinding binding;
  binding.input.emplace(m_rowId);
  return binding;
}

QVDBComplexConditional QVDBStatement::MakeWhere() const {
  QVDBComplexConditional where;
  if (m_rowCondition) where.And(*m_rowCondition);
  if (HasCondition()) where.And(*m_condition);
  return where;
}

bool QVDBStatement::ReadLargeCell(SColumnRequest& request) {
  if (m_join || HasCondition() || m_rowId == kQVDBNoRowId || request.sizeOut != nullptr ||
      request.output->GetValueClass() != kDBClassBlob) {
    return false;
  }
  std::shared_ptr<QVDBBlobSource> blob = m_driver->CreateBlobStream();
  if (!blob) return false;
  try {
    blob->Open(request.table, request.column, m_rowId, true);
  } catch (const QVDBException&) {
    return false;  // no such row, or a NULL or number cell: the select reports it
  }
  const int32_t total = blob->GetSize();
  if (total <= kQVDBLargeValueSize) return false;
  QVDBRecvVariant& output = *request.output;
  output.ClearBinary();
  std::vector<uint8_t> chunk(static_cast<size_t>(kQVDBLargeValueSize));
  int32_t received = 0;
  while (received < total) {
    const int32_t length = blob->Read(chunk.data(), std::min(kQVDBLargeValueSize, total - received));
    if (length <= 0) break;
    output.AppendBinary(chunk.data(), length, total);
    received += length;
  }
  request.result = received == total ? kBindingDone : kBindingFailed;
  return true;
}

void QVDBStatement::ExecuteRead() {
  SColumnReferences columns;
  SColumnBindings bindings;
  std::vector<SColumnRequest*> selected;
  for (SColumnRequest& request : m_requests) {
    if (!m_driver->IsColumnKnown(request.table, request.column)) {
      request.result = kBindingUnknownColumn;
      continue;
    }
    if (ReadLargeCell(request)) continue;
    SColumnReference& reference = columns.emplace_back();
    if (m_join) reference.table = request.table;
    reference.column = request.column;
    SColumnBinding& binding = bindings.emplace_back();
    binding.table = request.table;
    binding.column = request.column;
    binding.rowId = m_rowId;
    binding.output = request.output;
    binding.sizeOut = request.sizeOut;
    selected.push_back(&request);
  }
  if (selected.empty()) return;

  QVString statement;
  SColumnBindings parameters;
  if (const QVString* cached = FindText(kRead, columns)) {
    statement = *cached;
    parameters.push_back(RowIdParameter());
  } else {
    STableNames tables{std::make_shared<QVString>(m_table)};
    if (!m_join && HasCondition()) m_condition->CollectTables(tables);
    m_driver->StartSelect(statement, tables, &columns);
    if (m_join) m_driver->AppendJoins(statement, *m_join);
    const QVDBComplexConditional where = MakeWhere();
    m_driver->AppendWhere(statement, parameters, &where);
    if (m_limit > 0) m_driver->AppendLimit(statement, m_limit);
    m_driver->AppendTerminator(statement);
    KeepText(kRead, columns, statement);
  }
  m_driver->ExecuteRead(statement, bindings, &parameters);
  for (size_t i = 0; i < selected.size(); ++i) selected[i]->result = bindings[i].result;
}

void QVDBStatement::AddColumnIfMissing(const SColumnRequest& request) {
  if (m_driver->IsColumnKnown(request.table, request.column)) return;
  const int32_t typeClass = request.value ? request.value->GetValueClass() : kDBClassBlob;
  std::vector<SStatementFragment> fragments(2);
  m_driver->MakeAlterTableFragment(fragments[0], request.table);
  m_driver->MakeAddColumnFragment(fragments[1], request.column, typeClass);
  QVString statement;
  m_driver->JoinFragments(statement, fragments);
  m_driver->AppendTerminator(statement);
  m_driver->Execute(statement, nullptr);
  m_driver->RegisterColumns(request.table, &request.column);
}

void QVDBStatement::ExecuteWrite() {
  SColumnReferences columns;
  SColumnBindings bindings;
  for (const SColumnRequest& request : m_requests) {
    AddColumnIfMissing(request);
    SColumnReference& reference = columns.emplace_back();
    reference.column = request.column;
    SColumnBinding& binding = bindings.emplace_back();
    binding.table = request.table;
    binding.column = request.column;
    binding.rowId = m_rowId;
    binding.input = request.value;
    binding.zeroBlobSize = request.zeroBlobSize;
  }
  QVString statement;
  if (const QVString* cached = FindText(kWrite, columns)) {
    statement = *cached;
    bindings.push_back(RowIdParameter());
  } else {
    m_driver->StartUpdate(statement, m_table, &columns);
    const QVDBComplexConditional where = MakeWhere();
    m_driver->AppendWhere(statement, bindings, &where);
    m_driver->AppendTerminator(statement);
    KeepText(kWrite, columns, statement);
  }
  m_driver->Execute(statement, &bindings);
  for (size_t i = 0; i < m_requests.size(); ++i) m_requests[i].result = bindings[i].result;
}

}  // namespace Quivane
