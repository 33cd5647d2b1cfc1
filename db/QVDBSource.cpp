#include "db/QVDBSource.h"

#include <atomic>
#include <string>

#include "db/QVDBException.h"

namespace Quivane {

namespace {

// Every table has this integer key; SQLite's ROWID is an alias of it.
constexpr char16_t kCreateTableTail[] = u"(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT)";

void AppendColumnReference(QVString& statement, const SColumnReference& column) {
  if (column.table) {
    AppendSQLIdentifier(statement, *column.table);
    statement.Append(u".");
  }
  AppendSQLColumn(statement, column.column);
}

// 1 for a TEXT cell or a BLOB cell over the largest piece, else 0. typeof() reads no cell
// content and length() reads none of a BLOB; length() of a TEXT cell counts characters
// and would load it, so text is decided by its type alone.
void AppendLargeCellTest(QVString& statement, const SColumnReference& column) {
  static const QVString limit(std::to_string(kQVDBLargeValueSize).c_str());
  statement.Append(u"CASE typeof(");
  AppendColumnReference(statement, column);
  statement.Append(u") WHEN 'text' THEN 1 WHEN 'blob' THEN length(");
  AppendColumnReference(statement, column);
  statement.Append(u") > ");
  statement.Append(limit);
  statement.Append(u" ELSE 0 END");
}

void AppendSelectedColumn(QVString& statement, const SColumnReference& column) {
  switch (column.form) {
    case SColumnReference::kSmallValue:
      statement.Append(u"CASE WHEN ");
      AppendLargeCellTest(statement, column);
      statement.Append(u" THEN NULL ELSE ");
      AppendColumnReference(statement, column);
      statement.Append(u" END");
      break;
    case SColumnReference::kLargeCellTest:
      AppendLargeCellTest(statement, column);
      break;
    default:
      AppendColumnReference(statement, column);
      break;
  }
}

uint64_t NewKnownColumnsStamp() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

QVDBSource::QVDBSource() : m_knownColumnsStamp(NewKnownColumnsStamp()) {}

QVDBSource::~QVDBSource() = default;

void QVDBSource::CreateTable(const QVString& table) {
  QVString statement(u"CREATE TABLE IF NOT EXISTS ");
  AppendSQLIdentifier(statement, table);
  statement.Append(kCreateTableTail);
  Execute(statement, nullptr);
}

void QVDBSource::DropTable(const QVString& table) {
  QVString statement(u"DROP TABLE IF EXISTS ");
  AppendSQLIdentifier(statement, table);
  Execute(statement, nullptr);
  // SQLite matches table names ignoring case, so dropping "TOOL" drops "tool": every
  // spelling must be forgotten, or a later write would trust a column that is gone.
  std::erase_if(m_columns, [&](const auto& entry) {
    return QVString::IsEqual(entry.first, table, QVString::kIgnoreCase);
  });
  std::erase_if(m_indexed, [&](const auto& entry) {
    return QVString::IsEqual(entry.first, table, QVString::kIgnoreCase);
  });
  m_knownColumnsStamp = NewKnownColumnsStamp();
}

void QVDBSource::EnsureIndex(const QVString& table, const QVString& column) {
  if (!IsColumnKnown(table, column)) return;
  if (!m_indexed[table].insert(column).second) return;
  QVString name(u"_QV_INDEX_");
  name.Append(table);
  name.Append(u"_");
  name.Append(column);
  // Made by an earlier session, or the name is used otherwise: either way nothing to make.
  if (GetNameUse(name) != kNameUnused) return;
  QVString statement(u"CREATE INDEX ");
  AppendSQLIdentifier(statement, name);
  statement.Append(u" ON ");
  AppendSQLIdentifier(statement, table);
  statement.Append(u"(");
  AppendSQLIdentifier(statement, column);
  statement.Append(u")");
  AppendTerminator(statement);
  Execute(statement, nullptr);
}

void QVDBSource::CreateView(const QVString& view, const QVString& selectText, bool temporary) {
  QVString statement(temporary ? u"CREATE TEMP VIEW IF NOT EXISTS " : u"CREATE VIEW IF NOT EXISTS ");
  AppendSQLIdentifier(statement, view);
  statement.Append(u" AS ");
  statement.Append(selectText);
  Execute(statement, nullptr);
}

void QVDBSource::DropView(const QVString& view) {
  QVString statement(u"DROP VIEW IF EXISTS ");
  AppendSQLIdentifier(statement, view);
  Execute(statement, nullptr);
}

int32_t QVDBSource::CountRows(const QVString& table, const SJoin* join,
                              const QVDBComplexConditional* condition) {
  QVString statement(u"SELECT COUNT(*) FROM ");
  SColumnBindings parameters;
  AppendFromJoinsWhere(statement, parameters, table, join, condition);
  AppendTerminator(statement);
  return QueryInteger(statement, &parameters);
}

bool QVDBSource::IsColumnKnown(const QVString& table, const QVString& column) const {
  const auto found = m_columns.find(table);
  return found != m_columns.end() && found->second.contains(column);
}

void QVDBSource::MakeAlterTableFragment(SStatementFragment& fragment, const QVString& table) {
  fragment.kind = SStatementFragment::kAlterTable;
  fragment.keyword = QVString(u"ALTER TABLE");
  fragment.text.Empty();
  AppendSQLIdentifier(fragment.text, table);
}

void QVDBSource::MakeAddColumnFragment(SStatementFragment& fragment, const QVString& column,
                                       int32_t typeClass) {
  fragment.kind = SStatementFragment::kAddColumn;
  fragment.keyword = QVString(u"ADD COLUMN");
  fragment.text.Empty();
  AppendSQLIdentifier(fragment.text, column);
  QVString typeName;
  GetTypeName(typeName, typeClass);
  fragment.text.Append(u" ");
  fragment.text.Append(typeName);
  fragment.text.Append(u" DEFAULT NULL");
}

void QVDBSource::MakeInsertFragment(SStatementFragment& fragment, const QVString& table) {
  // The placeholder stays unbound, so SQLite binds NULL and assigns the next key.
  fragment.kind = SStatementFragment::kInsertRow;
  fragment.keyword = QVString(u"INSERT INTO");
  fragment.text.Empty();
  AppendSQLIdentifier(fragment.text, table);
  fragment.text.Append(u"(_QV_ID) VALUES(?)");
}

void QVDBSource::AppendWhereLiteral(QVString& statement, const QVDBComplexConditional* condition) {
  if (condition == nullptr || condition->IsEmpty()) return;
  statement.Append(u" WHERE ");
  condition->WriteSQL(statement, false);
}

void QVDBSource::AppendWhere(QVString& statement, SColumnBindings& parameters,
                             const QVDBComplexConditional* condition) {
  if (condition == nullptr || condition->IsEmpty()) return;
  statement.Append(u" WHERE ");
  condition->WriteSQL(statement, true);
  std::vector<QVDBVariant> values;
  condition->CollectValues(values);
  for (QVDBVariant& value : values) {
    // NULL values were written as null tests and have no placeholder.
    if (value.GetValueClass() == kDBClassNull) continue;
    SColumnBinding binding;
    binding.input = std::move(value);
    parameters.push_back(std::move(binding));
  }
}

void QVDBSource::StartDelete(QVString& statement, const QVString& table) {
  statement = QVString(u"DELETE FROM ");
  AppendSQLIdentifier(statement, table);
}

void QVDBSource::StartDropColumn(QVString& statement, const QVString& table, const QVString& column) {
  statement = QVString(u"ALTER TABLE ");
  AppendSQLIdentifier(statement, table);
  statement.Append(u" DROP ");
  AppendSQLIdentifier(statement, column);
}

void QVDBSource::StartSelect(QVString& statement, STableNames& tables, const SColumnReferences* columns) {
  statement = QVString(u"SELECT");
  if (columns != nullptr) {
    for (size_t i = 0; i < columns->size(); ++i) {
      statement.Append(i == 0 ? u" " : u", ");
      AppendSelectedColumn(statement, (*columns)[i]);
    }
  } else {
    statement.Append(u" *");
  }
  statement.Append(u" FROM ");
  AppendTableList(statement, tables);
  tables.clear();
}

void QVDBSource::StartUpdate(QVString& statement, const QVString& table, const SColumnReferences* columns) {
  statement = QVString(u"UPDATE ");
  AppendSQLIdentifier(statement, table);
  statement.Append(u" SET");
  if (columns == nullptr) return;
  for (size_t i = 0; i < columns->size(); ++i) {
    statement.Append(i == 0 ? u" " : u", ");
    AppendColumnReference(statement, (*columns)[i]);
    statement.Append(u" = ?");
  }
}

void QVDBSource::AppendJoins(QVString& statement, const SJoin& join) {
  static const char16_t* const kJoinWords[] = {u" INNER JOIN ", u" LEFT JOIN ", u" RIGHT JOIN "};
  if (join.kind < SJoin::kInner || join.kind > SJoin::kRight) throw QVDBException();
  if (!join.conditions) return;
  for (const auto& condition : *join.conditions) {
    if (!condition || !condition->GetRightTable()) continue;
    statement.Append(kJoinWords[join.kind]);
    AppendSQLIdentifier(statement, *condition->GetRightTable());
    statement.Append(u" ON ");
    condition->WriteSQL(statement, false);
  }
}

void QVDBSource::AppendLimit(QVString& statement, int32_t count) {
  QVString limit;
  QVString::Format(limit, QVString(u" LIMIT %d"), count);
  statement.Append(limit);
}

void QVDBSource::AppendTerminator(QVString& statement) { statement.Append(u";"); }

void QVDBSource::GetTypeName(QVString& name, int32_t typeClass) {
  static const char16_t* const kTypeNames[] = {u"NULL", u"INTEGER", u"REAL", u"TEXT", u"BLOB"};
  name = QVString(typeClass >= kDBClassInteger && typeClass <= kDBClassBlob ? kTypeNames[typeClass]
                                                                            : kTypeNames[0]);
}

int32_t QVDBSource::GetTypeClass(const QVString& typeName) {
  static const char16_t* const kTypeNames[] = {u"INTEGER", u"REAL", u"TEXT", u"BLOB"};
  for (int32_t i = 0; i < 4; ++i) {
    if (QVString::IsEqual(typeName, QVString(kTypeNames[i]), QVString::kIgnoreCase)) return i + 1;
  }
  return kDBClassNull;
}

std::shared_ptr<QVDBBlobSource> QVDBSource::CreateBlobStream() { return nullptr; }

void QVDBSource::SetOption(int32_t) {}

void QVDBSource::RegisterColumns(const QVString& table, const QVString* column) {
  if (column != nullptr) {
    m_columns[table].insert(*column);
    return;
  }
  std::vector<SColumnInfo> columns;
  GetColumns(columns, table, nullptr);
  for (const SColumnInfo& info : columns) {
    if (info.name) m_columns[table].insert(*info.name);
  }
}

void QVDBSource::JoinFragments(QVString& statement, const std::vector<SStatementFragment>& fragments) {
  const SStatementFragment* previous = nullptr;
  for (const SStatementFragment& fragment : fragments) {
    if (previous != nullptr && previous->kind == fragment.kind) {
      statement.Append(u",");
    } else {
      if (statement.GetLength() > 0) statement.Append(u" ");
      statement.Append(fragment.keyword);
      statement.Append(u" ");
    }
    statement.Append(fragment.text);
    previous = &fragment;
  }
}

void QVDBSource::AppendTableList(QVString& statement, const STableNames& tables) {
  std::vector<const QVString*> kept;
  for (const auto& table : tables) {
    if (!table) continue;
    bool repeated = false;
    for (const QVString* name : kept) {
      repeated = repeated || QVString::IsEqual(*name, *table, QVString::kIgnoreCase);
    }
    if (!repeated) kept.push_back(table.get());
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) statement.Append(u", ");
    AppendSQLIdentifier(statement, *kept[i]);
  }
}

void QVDBSource::AppendFromJoinsWhere(QVString& statement, SColumnBindings& parameters, const QVString& table,
                                      const SJoin* join, const QVDBComplexConditional* condition) {
  if (condition == nullptr || join != nullptr) {
    AppendSQLIdentifier(statement, table);
  } else {
    STableNames tables{std::make_shared<QVString>(table)};
    condition->CollectTables(tables);
    AppendTableList(statement, tables);
  }
  if (join != nullptr) AppendJoins(statement, *join);
  AppendWhere(statement, parameters, condition);
}

}  // namespace Quivane
