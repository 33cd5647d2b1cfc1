#include "db/QVDBStatement.h"

#include <algorithm>
#include <vector>

#include "db/QVDBBlobSource.h"
#include "db/QVDBException.h"

namespace Quivane {

namespace {

constexpr size_t kTextCacheCapacity = 16;
constexpr size_t kKnownColumnCapacity = 64;

// IsSameName, shortened for the usual case of two copies sharing their units.
bool IsSameNameQuick(const QVString& a, const QVString& b) {
  return (a.GetBuffer() == b.GetBuffer() && a.GetLength() == b.GetLength()) || IsSameName(a, b);
}

bool IsSameReference(const SColumnReference& a, const SColumnReference& b) {
  if (a.form != b.form || a.table.has_value() != b.table.has_value()) return false;
  return (!a.table || IsSameNameQuick(*a.table, *b.table)) && IsSameNameQuick(a.column, b.column);
}

}  // namespace

QVDBStatement::QVDBStatement(QVDBSource& driver, const QVString& table)
    : m_driver(&driver), m_table(table), m_texts(std::make_shared<STextCache>()) {}

QVDBStatement::QVDBStatement(const QVDBStatement& tableStatement, int32_t rowId)
    : m_driver(tableStatement.m_driver) {
  BindToRow(tableStatement, rowId);
}

void QVDBStatement::BindToRow(const QVDBStatement& tableStatement, int32_t rowId) {
  m_driver = tableStatement.m_driver;
  m_table = tableStatement.m_table;
  m_join = tableStatement.m_join;
  m_condition.reset();
  m_limit = 1;
  m_requests.clear();
  m_texts = tableStatement.m_texts;
  BindRow(rowId);
}

void QVDBStatement::BindRow(int32_t rowId) {
  m_rowId = rowId;
  m_isRowStatement = true;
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
  if (!m_isRowStatement || HasCondition()) return nullptr;
  for (const STextCache::SEntry& entry : m_texts->entries) {
    if (entry.kind == kind && std::equal(entry.columns.begin(), entry.columns.end(), columns.begin(),
                                         columns.end(), IsSameReference)) {
      return &entry.text;
    }
  }
  return nullptr;
}

void QVDBStatement::KeepText(int32_t kind, const SColumnReferences& columns, const QVString& text) {
  if (!m_isRowStatement || HasCondition()) return;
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
  if (m_isRowStatement) {
    where.And(m_join ? QVDBConditional::ForRowId(m_table, QVDBConditional::kEqual, QVDBVariant(m_rowId))
                     : QVDBConditional::ForRowId(QVDBConditional::kEqual, QVDBVariant(m_rowId)));
  }
  if (HasCondition()) where.And(*m_condition);
  return where;
}

bool QVDBStatement::MayReadLargeCell(const SColumnRequest& request) const {
  return !m_join && !HasCondition() && m_rowId != kQVDBNoRowId && request.sizeOut == nullptr &&
         request.output->GetValueClass() == kDBClassBlob;
}

bool QVDBStatement::ReadLargeCell(SColumnRequest& request) {
  if (!MayReadLargeCell(request)) return false;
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
  m_selected.clear();
  for (SColumnRequest& request : m_requests) {
    request.withheld = 0;
    if (!IsColumnKnown(request)) {
      request.result = kBindingUnknownColumn;
      continue;
    }
    m_selected.push_back(&request);
  }
  // One select reads every cell that can be read whole and tells which ones may be large,
  // without loading those. They are then read as they always were: a BLOB over 1 MiB in
  // pieces, anything else (a TEXT cell read as bytes) by a select of its own.
  SelectColumns(true);
  std::erase_if(m_selected, [](const SColumnRequest* request) { return request->withheld == 0; });
  std::erase_if(m_selected, [&](SColumnRequest* request) { return ReadLargeCell(*request); });
  SelectColumns(false);
}

void QVDBStatement::SelectColumns(bool guarded) {
  if (m_selected.empty()) return;
  m_columns.clear();
  m_bindings.clear();
  m_parameters.clear();
  auto addColumn = [&](SColumnRequest& request, int32_t form) -> SColumnBinding& {
    SColumnReference& reference = m_columns.emplace_back();
    if (m_join) reference.table = request.table;
    reference.column = request.column;
    reference.form = form;
    return m_bindings.emplace_back();
  };
  for (SColumnRequest* request : m_selected) {
    const bool guard = guarded && MayReadLargeCell(*request);
    SColumnBinding& binding =
        addColumn(*request, guard ? SColumnReference::kSmallValue : SColumnReference::kValue);
    binding.table = request->table;
    binding.column = request->column;
    binding.rowId = m_rowId;
    binding.output = request->output;
    binding.sizeOut = request->sizeOut;
  }
  // The tests come after all values, so that value i stays result column i.
  for (SColumnRequest* request : m_selected) {
    if (guarded && MayReadLargeCell(*request)) {
      addColumn(*request, SColumnReference::kLargeCellTest).output.emplace(&request->withheld);
    }
  }

  QVString built;
  const QVString* statement = FindText(kRead, m_columns);
  if (statement != nullptr) {
    m_parameters.push_back(RowIdParameter());
  } else {
    STableNames tables{std::make_shared<QVString>(m_table)};
    if (!m_join && HasCondition()) m_condition->CollectTables(tables);
    m_driver->StartSelect(built, tables, &m_columns);
    if (m_join) m_driver->AppendJoins(built, *m_join);
    const QVDBComplexConditional where = MakeWhere();
    m_driver->AppendWhere(built, m_parameters, &where);
    if (m_limit > 0) m_driver->AppendLimit(built, m_limit);
    m_driver->AppendTerminator(built);
    KeepText(kRead, m_columns, built);
    statement = &built;
  }
  m_driver->ExecuteRead(*statement, m_bindings, &m_parameters);
  for (size_t i = 0; i < m_selected.size(); ++i) m_selected[i]->result = m_bindings[i].result;
}

bool QVDBStatement::IsColumnKnown(const SColumnRequest& request) {
  if (m_knownStamp != m_driver->GetKnownColumnsStamp()) {
    m_known.clear();
    m_knownStamp = m_driver->GetKnownColumnsStamp();
  }
  for (const SKnownColumn& known : m_known) {
    if (IsSameNameQuick(known.column, request.column) && IsSameNameQuick(known.table, request.table))
      return true;
  }
  if (!m_driver->IsColumnKnown(request.table, request.column)) return false;
  if (m_known.size() >= kKnownColumnCapacity) m_known.clear();
  m_known.push_back({request.table, request.column});
  return true;
}

void QVDBStatement::AddColumnIfMissing(const SColumnRequest& request) {
  if (IsColumnKnown(request)) return;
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
  m_columns.clear();
  m_bindings.clear();
  for (const SColumnRequest& request : m_requests) {
    AddColumnIfMissing(request);
    SColumnReference& reference = m_columns.emplace_back();
    reference.column = request.column;
    SColumnBinding& binding = m_bindings.emplace_back();
    binding.table = request.table;
    binding.column = request.column;
    binding.rowId = m_rowId;
    binding.input = request.value;
    binding.zeroBlobSize = request.zeroBlobSize;
  }
  QVString built;
  const QVString* statement = FindText(kWrite, m_columns);
  if (statement != nullptr) {
    m_bindings.push_back(RowIdParameter());
  } else {
    m_driver->StartUpdate(built, m_table, &m_columns);
    const QVDBComplexConditional where = MakeWhere();
    m_driver->AppendWhere(built, m_bindings, &where);
    m_driver->AppendTerminator(built);
    KeepText(kWrite, m_columns, built);
    statement = &built;
  }
  m_driver->Execute(*statement, &m_bindings);
  for (size_t i = 0; i < m_requests.size(); ++i) m_requests[i].result = m_bindings[i].result;
}

}  // namespace Quivane
