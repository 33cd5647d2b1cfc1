#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/QVDBException.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBSource.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

// An engine that records the statements the builder hands it instead of running them.
class RecordingSource : public QVDBSource {
 public:
  struct SRun {
    std::u16string statement;
    std::vector<int64_t> parameters;  // integer form of each bound value
  };

  std::vector<SRun> runs;
  int32_t queryAnswer = 0;
  std::vector<SColumnInfo> tableColumns;
  int32_t columnsAnswer = 0;

  void Open(const QVString&, bool) override {}
  void Close() override {}
  void Execute(const QVString& statement, SColumnBindings* parameters) override {
    Record(statement, parameters);
  }
  void ExecuteRead(const QVString& statement, SColumnBindings&, SColumnBindings* parameters) override {
    Record(statement, parameters);
  }
  int32_t QueryInteger(const QVString& statement, SColumnBindings* parameters) override {
    Record(statement, parameters);
    return queryAnswer;
  }
  void Begin() override {}
  void Commit() override {}
  void Rollback() override {}
  void Vacuum() override {}
  int GetUsage(double&, int32_t&, int32_t&) override { return 0; }
  bool IsTableExist(const QVString&) override { return false; }
  int32_t GetNameUse(const QVString&) override { return kNameUnused; }
  int32_t SelectRowIds(int32_t*, int32_t, const QVString&, const SJoin*,
                       const QVDBComplexConditional*) override {
    return 0;
  }
  int32_t GetLastInsertRowId() override { return 0; }
  int32_t GetColumns(std::vector<SColumnInfo>& columns, const QVString&, const SJoin*) override {
    columns = tableColumns;
    return columnsAnswer;
  }

  std::u16string LastStatement() const { return runs.empty() ? std::u16string() : runs.back().statement; }

 private:
  void Record(const QVString& statement, SColumnBindings* parameters) {
    SRun run{statement.ToU16String(), {}};
    if (parameters != nullptr) {
      for (const SColumnBinding& binding : *parameters) {
        int64_t value = -999;
        if (binding.input) binding.input->GetInteger(value);
        run.parameters.push_back(value);
      }
    }
    runs.push_back(run);
  }
};

std::shared_ptr<QVString> Name(const char16_t* text) { return std::make_shared<QVString>(text); }

SColumnReferences Columns(std::vector<std::pair<const char16_t*, const char16_t*>> names) {
  SColumnReferences columns;
  for (const auto& [table, column] : names) {
    SColumnReference reference;
    if (table != nullptr) reference.table = QVString(table);
    reference.column = QVString(column);
    columns.push_back(reference);
  }
  return columns;
}

SJoin Join(int32_t kind, std::vector<QVDBConditional> conditions) {
  auto list = std::make_shared<SJoinConditions>();
  for (const QVDBConditional& condition : conditions)
    list->push_back(std::make_shared<const QVDBConditional>(condition));
  return SJoin{kind, list};
}

TEST(QVDBSourceTest, TableAndViewStatements) {
  RecordingSource source;
  source.CreateTable(QVString(u"Layer"));
  source.DropTable(QVString(u"Layer"));
  source.CreateView(QVString(u"v"), QVString(u"SELECT 1"), true);
  source.CreateView(QVString(u"v"), QVString(u"SELECT 1"), false);
  source.DropView(QVString(u"v"));
  source.CreateTable(QVString(u"odd\"name"));
  std::vector<std::u16string> statements;
  for (const auto& run : source.runs) statements.push_back(run.statement);
  EXPECT_EQ(statements,
            (std::vector<std::u16string>{
                u"CREATE TABLE IF NOT EXISTS \"Layer\"(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT)",
                u"DROP TABLE IF EXISTS \"Layer\"",
                u"CREATE TEMP VIEW IF NOT EXISTS \"v\" AS SELECT 1",
                u"CREATE VIEW IF NOT EXISTS \"v\" AS SELECT 1",
                u"DROP VIEW IF EXISTS \"v\"",
                u"CREATE TABLE IF NOT EXISTS \"odd\"\"name\"(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT)",
            }));
}

TEST(QVDBSourceTest, FragmentsJoinIntoAlterAndInsertStatements) {
  RecordingSource source;
  struct Case {
    int32_t typeClass;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {1, u"ALTER TABLE \"t\" ADD COLUMN \"c\" INTEGER DEFAULT NULL"},
      {2, u"ALTER TABLE \"t\" ADD COLUMN \"c\" REAL DEFAULT NULL"},
      {3, u"ALTER TABLE \"t\" ADD COLUMN \"c\" TEXT DEFAULT NULL"},
      {4, u"ALTER TABLE \"t\" ADD COLUMN \"c\" BLOB DEFAULT NULL"},
      {0, u"ALTER TABLE \"t\" ADD COLUMN \"c\" NULL DEFAULT NULL"},
  };
  for (const Case& c : cases) {
    std::vector<SStatementFragment> fragments(2);
    source.MakeAlterTableFragment(fragments[0], QVString(u"t"));
    source.MakeAddColumnFragment(fragments[1], QVString(u"c"), c.typeClass);
    EXPECT_EQ(fragments[0].kind, 0x616C7462u);
    EXPECT_EQ(fragments[1].kind, 0x6164636Cu);
    QVString statement;
    source.JoinFragments(statement, fragments);
    EXPECT_EQ(statement.ToU16String(), c.expected);
  }

  std::vector<SStatementFragment> insert(1);
  source.MakeInsertFragment(insert[0], QVString(u"t"));
  EXPECT_EQ(insert[0].kind, 0x696E7277u);
  QVString statement;
  source.JoinFragments(statement, insert);
  source.AppendTerminator(statement);
  EXPECT_EQ(statement.ToU16String(), u"INSERT INTO \"t\"(_QV_ID) VALUES(?);");
}

TEST(QVDBSourceTest, FragmentsOfOneKindAreJoinedWithCommas) {
  RecordingSource source;
  std::vector<SStatementFragment> fragments(3);
  source.MakeAlterTableFragment(fragments[0], QVString(u"t"));
  source.MakeAddColumnFragment(fragments[1], QVString(u"a"), 1);
  source.MakeAddColumnFragment(fragments[2], QVString(u"b"), 3);
  QVString statement(u"--");
  source.JoinFragments(statement, fragments);
  EXPECT_EQ(statement.ToU16String(),
            u"-- ALTER TABLE \"t\" ADD COLUMN \"a\" INTEGER DEFAULT NULL,\"b\" TEXT DEFAULT NULL");
}

TEST(QVDBSourceTest, RowStatementTexts) {
  RecordingSource source;
  QVString statement(u"stale");

  STableNames tables{Name(u"t")};
  SColumnReferences ab = Columns({{nullptr, u"a"}, {nullptr, u"b"}});
  source.StartSelect(statement, tables, &ab);
  EXPECT_TRUE(tables.empty());
  QVDBComplexConditional row;
  row.And(QVDBConditional::ForRowId(0, QVDBVariant(42)));
  SColumnBindings parameters;
  source.AppendWhere(statement, parameters, &row);
  source.AppendLimit(statement, 1);
  source.AppendTerminator(statement);
  EXPECT_EQ(statement.ToU16String(), u"SELECT \"a\", \"b\" FROM \"t\" WHERE ROWID = ? LIMIT 1;");
  ASSERT_EQ(parameters.size(), 1u);
  int64_t bound = 0;
  parameters[0].input->GetInteger(bound);
  EXPECT_EQ(bound, 42);
  EXPECT_FALSE(parameters[0].table.has_value());
  EXPECT_EQ(parameters[0].rowId, kQVDBNoRowId);

  source.StartUpdate(statement, QVString(u"t"), &ab);
  source.AppendWhere(statement, parameters, &row);
  source.AppendTerminator(statement);
  EXPECT_EQ(statement.ToU16String(), u"UPDATE \"t\" SET \"a\" = ?, \"b\" = ? WHERE ROWID = ?;");

  tables = {Name(u"t"), Name(u"u")};
  SColumnReferences qualified = Columns({{u"t", u"a"}, {u"u", u"ROWID"}});
  source.StartSelect(statement, tables, &qualified);
  EXPECT_EQ(statement.ToU16String(), u"SELECT \"t\".\"a\", \"u\".ROWID FROM \"t\", \"u\"");

  tables = {Name(u"t")};
  source.StartSelect(statement, tables, nullptr);
  EXPECT_EQ(statement.ToU16String(), u"SELECT * FROM \"t\"");

  source.StartDelete(statement, QVString(u"t"));
  EXPECT_EQ(statement.ToU16String(), u"DELETE FROM \"t\"");
  source.StartDropColumn(statement, QVString(u"t"), QVString(u"c"));
  EXPECT_EQ(statement.ToU16String(), u"ALTER TABLE \"t\" DROP \"c\"");
  source.StartUpdate(statement, QVString(u"t"), nullptr);
  EXPECT_EQ(statement.ToU16String(), u"UPDATE \"t\" SET");
}

TEST(QVDBSourceTest, WhereBindsEveryValueButNullTestsInOrder) {
  RecordingSource source;
  QVDBComplexConditional inner;
  inner.And(QVDBConditional(QVString(u"c"), 0, QVDBVariant(2)));
  inner.Or(QVDBConditional(QVString(u"c"), 0, QVDBVariant(3)));
  QVDBComplexConditional condition;
  condition.And(QVDBConditional(QVString(u"a"), 2, QVDBVariant(1)));
  condition.And(QVDBConditional(QVString(u"n"), 0, QVDBVariant()));
  condition.And(inner);

  QVString statement;
  SColumnBindings parameters(1);  // bindings already present stay first
  source.AppendWhere(statement, parameters, &condition);
  EXPECT_EQ(statement.ToU16String(), u" WHERE \"a\" < ? AND \"n\" IS NULL AND (\"c\" = ? OR \"c\" = ?)");
  std::vector<int64_t> bound;
  for (size_t i = 1; i < parameters.size(); ++i) {
    int64_t value = 0;
    parameters[i].input->GetInteger(value);
    bound.push_back(value);
    EXPECT_EQ(parameters[i].result, 0);
  }
  EXPECT_EQ(bound, (std::vector<int64_t>{1, 2, 3}));

  QVString literal;
  source.AppendWhereLiteral(literal, &condition);
  EXPECT_EQ(literal.ToU16String(), u" WHERE \"a\" < 1 AND \"n\" IS NULL AND (\"c\" = 2 OR \"c\" = 3)");

  QVString untouched(u"x");
  QVDBComplexConditional empty;
  source.AppendWhere(untouched, parameters, &empty);
  source.AppendWhere(untouched, parameters, nullptr);
  source.AppendWhereLiteral(untouched, &empty);
  source.AppendWhereLiteral(untouched, nullptr);
  EXPECT_EQ(untouched.ToU16String(), u"x");
  EXPECT_EQ(parameters.size(), 4u);
}

TEST(QVDBSourceTest, JoinClauses) {
  RecordingSource source;
  std::vector<QVDBConditional> conditions = {
      QVDBConditional::JoinFromRowId(QVString(u"MaterialModifier"), 0, QVString(u"MaterialInterpret"),
                                     QVString(u"ModifierID")),
      QVDBConditional(QVString(u"x"), 0, QVDBVariant(1)),  // names no joined table: skipped
      QVDBConditional(QVString(u"a"), QVString(u"k"), 0, QVString(u"b"), QVString(u"k"), QVDBVariant(7)),
  };
  struct Case {
    int32_t kind;
    std::u16string word;
  };
  for (const Case& c : std::vector<Case>{{0, u"INNER"}, {1, u"LEFT"}, {2, u"RIGHT"}}) {
    QVString statement;
    source.AppendJoins(statement, Join(c.kind, conditions));
    EXPECT_EQ(statement.ToU16String(), u" " + c.word +
                                           u" JOIN \"MaterialInterpret\" ON \"MaterialModifier\".ROWID = "
                                           u"\"MaterialInterpret\".\"ModifierID\" " +
                                           c.word + u" JOIN \"b\" ON \"a\".\"k\" = 7");
  }
  QVString statement;
  EXPECT_THROW(source.AppendJoins(statement, Join(3, conditions)), QVDBException);
}

TEST(QVDBSourceTest, CountRowsStatements) {
  RecordingSource source;
  source.queryAnswer = 12;

  QVDBComplexConditional onOtherTables;
  onOtherTables.And(QVDBConditional(QVString(u"T"), QVString(u"a"), 0, QVDBVariant(1)));
  onOtherTables.And(QVDBConditional(QVString(u"tag"), QVString(u"b"), 0, QVDBVariant(2)));
  onOtherTables.And(QVDBConditional(QVString(u"TAG"), QVString(u"c"), 0, QVDBVariant()));
  SJoin join = Join(0, {QVDBConditional::JoinToRowId(QVString(u"t"), QVString(u"Ref"), 0, QVString(u"u"))});

  EXPECT_EQ(source.CountRows(QVString(u"t"), nullptr, nullptr), 12);
  EXPECT_EQ(source.LastStatement(), u"SELECT COUNT(*) FROM \"t\";");
  EXPECT_TRUE(source.runs.back().parameters.empty());

  source.CountRows(QVString(u"t"), nullptr, &onOtherTables);
  EXPECT_EQ(source.LastStatement(),
            u"SELECT COUNT(*) FROM \"t\", \"tag\" WHERE \"T\".\"a\" = ? AND \"tag\".\"b\" = ? AND "
            u"\"TAG\".\"c\" IS NULL;");
  EXPECT_EQ(source.runs.back().parameters, (std::vector<int64_t>{1, 2}));

  source.CountRows(QVString(u"t"), &join, &onOtherTables);
  EXPECT_EQ(
      source.LastStatement(),
      u"SELECT COUNT(*) FROM \"t\" INNER JOIN \"u\" ON \"t\".\"Ref\" = \"u\".ROWID WHERE \"T\".\"a\" = ? AND "
      u"\"tag\".\"b\" = ? AND \"TAG\".\"c\" IS NULL;");

  source.queryAnswer = -1;
  EXPECT_EQ(source.CountRows(QVString(u"t"), &join, nullptr), -1);
  EXPECT_EQ(source.LastStatement(),
            u"SELECT COUNT(*) FROM \"t\" INNER JOIN \"u\" ON \"t\".\"Ref\" = \"u\".ROWID;");
}

TEST(QVDBSourceTest, TableListDropsRepeatsIgnoringCase) {
  RecordingSource source;
  struct Case {
    STableNames names;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {{}, u""},
      {{Name(u"a")}, u"\"a\""},
      {{Name(u"Tag"), Name(u"b"), Name(u"TAG"), Name(u"tag"), Name(u"B"), Name(u"c")},
       u"\"Tag\", \"b\", \"c\""},
      {{Name(u"\uFF21"), Name(u"\uFF41")}, u"\"\uFF21\""},  // full-width letters fold too
      {{Name(u"a_"), Name(u"A_"), Name(u"a")}, u"\"a_\", \"a\""},
  };
  for (const Case& c : cases) {
    QVString statement;
    source.AppendTableList(statement, c.names);
    EXPECT_EQ(statement.ToU16String(), c.expected);
  }
}

TEST(QVDBSourceTest, TypeNamesAndClasses) {
  RecordingSource source;
  const std::vector<std::pair<int32_t, std::u16string>> names = {
      {0, u"NULL"}, {1, u"INTEGER"}, {2, u"REAL"}, {3, u"TEXT"}, {4, u"BLOB"}, {5, u"NULL"}, {-1, u"NULL"}};
  for (const auto& [typeClass, name] : names) {
    QVString out;
    source.GetTypeName(out, typeClass);
    EXPECT_EQ(out.ToU16String(), name);
  }
  const std::vector<std::pair<std::u16string, int32_t>> classes = {
      {u"INTEGER", 1}, {u"integer", 1}, {u"Real", 2}, {u"text", 3},     {u"BLOB", 4},
      {u"INT", 0},     {u"VARCHAR", 0}, {u"", 0},     {u"INTEGER ", 0}, {u"BLOBS", 0}};
  for (const auto& [name, typeClass] : classes) {
    EXPECT_EQ(source.GetTypeClass(QVString(std::u16string_view(name))), typeClass);
  }
}

TEST(QVDBSourceTest, KnownColumnsFollowRegistrationAndDrops) {
  RecordingSource source;
  source.tableColumns = {{Name(u"_QV_ID"), 1}, {Name(u"Name"), 3}};
  source.columnsAnswer = 2;
  source.RegisterColumns(QVString(u"t"), nullptr);
  QVString added(u"Size");
  source.RegisterColumns(QVString(u"t"), &added);
  source.RegisterColumns(QVString(u"t"), &added);
  source.RegisterColumns(QVString(u"u"), &added);

  struct Case {
    const char16_t* table;
    const char16_t* column;
    bool known;
  };
  const std::vector<Case> cases = {{u"t", u"_QV_ID", true}, {u"t", u"Name", true},  {u"t", u"Size", true},
                                   {u"u", u"Size", true},   {u"t", u"name", false}, {u"T", u"Name", false},
                                   {u"u", u"Name", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(source.IsColumnKnown(QVString(c.table), QVString(c.column)), c.known);
  }

  source.DropTable(QVString(u"T"));  // SQLite drops "t" too: every spelling is forgotten
  EXPECT_FALSE(source.IsColumnKnown(QVString(u"t"), QVString(u"Name")));
  EXPECT_FALSE(source.IsColumnKnown(QVString(u"t"), QVString(u"Size")));
  EXPECT_TRUE(source.IsColumnKnown(QVString(u"u"), QVString(u"Size")));

  // A missing table reports no columns and raises nothing.
  source.tableColumns.clear();
  source.columnsAnswer = -1;
  EXPECT_NO_THROW(source.RegisterColumns(QVString(u"missing"), nullptr));
}

TEST(QVDBSourceTest, EngineExtrasDefaultToNothing) {
  RecordingSource source;
  EXPECT_EQ(source.CreateBlobStream(), nullptr);
}

TEST(QVDBIdentifierTest, PlainIdentifiers) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"CanvasPreview", true},
      {u"_QV_ID", true},
      {u"a1", true},
      {u"x", true},
      {u"", false},
      {u"1a", false},
      {u"a b", false},
      {u"a\"b", false},
      {u"a;", false},
      {u"t.c", false},
      {u"\u00E9t\u00E9", false},
      {u"a-b", false},
  };
  for (const auto& [name, plain] : cases) {
    QVString text{std::u16string_view(name)};
    EXPECT_EQ(IsPlainIdentifier(text), plain);
    if (plain) {
      EXPECT_NO_THROW(RequirePlainIdentifier(text));
    } else {
      EXPECT_THROW(RequirePlainIdentifier(text), QVDBException);
    }
  }
}

TEST(QVDBIdentifierTest, QuotedTexts) {
  const std::vector<std::pair<std::u16string, std::u16string>> identifiers = {
      {u"t", u"\"t\""}, {u"a\"b", u"\"a\"\"b\""}, {u"\"", u"\"\"\"\""}, {u"", u"\"\""}};
  for (const auto& [name, quoted] : identifiers) {
    QVString text;
    AppendSQLIdentifier(text, QVString(std::u16string_view(name)));
    EXPECT_EQ(text.ToU16String(), quoted);
  }
  QVString column;
  AppendSQLColumn(column, QVString(u"ROWID"));
  AppendSQLColumn(column, QVString(u"rowid"));
  EXPECT_EQ(column.ToU16String(), u"ROWID\"rowid\"");
  QVString literal;
  AppendSQLString(literal, QVString(u"it's ''"));
  EXPECT_EQ(literal.ToU16String(), u"'it''s '''''");
}

TEST(QVDBExceptionTest, AlwaysCodeZero) {
  QVDBException error;
  EXPECT_EQ(error.GetCode(), 0);
  EXPECT_STREQ(error.what(), "Error : 0\n(0):\n");
  const QVException& base = error;
  EXPECT_EQ(base.GetLine(), 0);
}

}  // namespace
}  // namespace Quivane
