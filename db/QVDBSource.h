#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/QVDBComplexConditional.h"
#include "db/QVDBConditional.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBVariant.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDBBlobSource;

// Row ids are signed 32-bit; this value means "no row".
constexpr int32_t kQVDBNoRowId = INT32_MIN;

// Largest value bound or read in one piece; larger BLOBs move through the blob API in
// chunks of this size.
constexpr int32_t kQVDBLargeValueSize = 0x100000;

// One piece of a statement, joined by QVDBSource::JoinFragments. The kind tag is four
// letters read as a big-endian number.
struct SStatementFragment {
  static constexpr uint32_t kAlterTable = 0x616C7462;  // 'altb'
  static constexpr uint32_t kAddColumn = 0x6164636C;   // 'adcl'
  static constexpr uint32_t kInsertRow = 0x696E7277;   // 'inrw'

  uint32_t kind = 0;
  QVString keyword;
  QVString text;
};

// Results of one binding.
enum EDBBindingResult : int32_t {
  kBindingNotDone = 0,
  kBindingDone = 1,
  kBindingFailed = -1,
  kBindingUnknownColumn = -10,
  kBindingNullValue = -11,
};

// One value bound to a statement parameter (`input`), or one result column read from a
// statement (`output`). Table, column and row id name the cell, which the driver needs
// to stream a value larger than kQVDBLargeValueSize.
struct SColumnBinding {
  int32_t result = kBindingNotDone;
  std::optional<QVString> table;
  std::optional<QVString> column;
  int32_t rowId = kQVDBNoRowId;
  std::optional<QVDBVariant> input;
  std::optional<QVDBRecvVariant> output;
  // A parameter without `input` is bound as a zero-filled blob of this many bytes.
  int32_t zeroBlobSize = 0;
  // A read binding with this set receives the column's size in bytes, not its value.
  int32_t* sizeOut = nullptr;
};

using SColumnBindings = std::vector<SColumnBinding>;

struct SColumnInfo {
  std::shared_ptr<QVString> name;
  int32_t typeClass = kDBClassNull;
};

// A column of a SELECT or UPDATE, qualified by its table when one is given. In a SELECT
// the form decides what the result column holds: the cell; the cell only when it can be
// read whole (NULL for a TEXT cell or a BLOB cell over kQVDBLargeValueSize); or 1 for such
// a cell and 0 for any other. Neither guarded form loads the content of a large cell.
struct SColumnReference {
  enum EForm : int32_t { kValue = 0, kSmallValue = 1, kLargeCellTest = 2 };

  std::optional<QVString> table;
  QVString column;
  int32_t form = kValue;
};

using SColumnReferences = std::vector<SColumnReference>;
using STableNames = std::vector<std::shared_ptr<QVString>>;
using SJoinConditions = std::vector<std::shared_ptr<const QVDBConditional>>;

struct SJoin {
  enum EKind : int32_t { kInner = 0, kLeft = 1, kRight = 2 };

  int32_t kind = kInner;
  // One condition per joined table; its right-hand table is the table joined.
  std::shared_ptr<const SJoinConditions> conditions;
};

// The driver of one database: the operations an engine must provide, and the SQL text of
// everything that does not depend on the engine. Every table and column name that enters
// an SQL text is written as a double-quoted identifier (QVDBIdentifier.h). The driver
// also keeps the list of columns known to exist, which decides when a write must first
// add its column.
class QVDBSource {
 public:
  QVDBSource();
  virtual ~QVDBSource();

  QVDBSource(const QVDBSource&) = delete;
  QVDBSource& operator=(const QVDBSource&) = delete;

  // --- engine operations -------------------------------------------------------------
  virtual void Open(const QVString& path, bool readOnly) = 0;
  virtual void Close() = 0;
  // Runs a statement that returns no rows; throws QVDBException on failure.
  virtual void Execute(const QVString& statement, SColumnBindings* parameters) = 0;
  // Runs a SELECT and reads each row's columns into `columns` (the last row read wins);
  // throws QVDBException on failure.
  virtual void ExecuteRead(const QVString& statement, SColumnBindings& columns,
                           SColumnBindings* parameters) = 0;
  // The first positive integer of column 0, 0 when no row gave one, -1 on failure.
  virtual int32_t QueryInteger(const QVString& statement, SColumnBindings* parameters) = 0;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void Vacuum() = 0;
  // 1 with used fraction = (total - free) / total when both page counts could be read.
  virtual int GetUsage(double& usedFraction, int32_t& freePages, int32_t& totalPages) = 0;

  // --- tables and views ----------------------------------------------------------------
  virtual void CreateTable(const QVString& table);
  // Also forgets the table's known columns and indexes.
  virtual void DropTable(const QVString& table);
  virtual bool IsTableExist(const QVString& table) = 0;
  // An index on a column of a table, made at most once per connection, so that rows picked
  // by that column are found without reading the whole table. Nothing while the table lacks
  // the column, or when the index's name is taken by something else: rows are still found,
  // by reading the table.
  void EnsureIndex(const QVString& table, const QVString& column);
  // What a name belongs to, matched as the engine matches names (ASCII letters in either
  // case): nothing, an ordinary table, or something else (a view, an index, a virtual table).
  enum ENameUse : int32_t { kNameUnused = 0, kNameOfTable = 1, kNameOfOther = 2 };
  virtual int32_t GetNameUse(const QVString& name) = 0;
  // `selectText` is the program's own SELECT text.
  virtual void CreateView(const QVString& view, const QVString& selectText, bool temporary);
  virtual void DropView(const QVString& view);
  virtual int32_t CountRows(const QVString& table, const SJoin* join,
                            const QVDBComplexConditional* condition);
  // Stores up to `capacity` row ids; the number stored, or -1 on failure.
  virtual int32_t SelectRowIds(int32_t* ids, int32_t capacity, const QVString& table, const SJoin* join,
                               const QVDBComplexConditional* condition) = 0;
  virtual int32_t GetLastInsertRowId() = 0;
  virtual bool IsColumnKnown(const QVString& table, const QVString& column) const;
  // A stamp no other driver shares, renewed whenever known columns are forgotten. While it
  // stays the same, a column found known stays known, so callers may keep the answer.
  uint64_t GetKnownColumnsStamp() const { return m_knownColumnsStamp; }
  // The table's (or the join's) result columns; their number, or -1 on failure.
  virtual int32_t GetColumns(std::vector<SColumnInfo>& columns, const QVString& table, const SJoin* join) = 0;

  // --- statement pieces ----------------------------------------------------------------
  virtual void MakeAlterTableFragment(SStatementFragment& fragment, const QVString& table);
  virtual void MakeAddColumnFragment(SStatementFragment& fragment, const QVString& column, int32_t typeClass);
  virtual void MakeInsertFragment(SStatementFragment& fragment, const QVString& table);
  // " WHERE " and the condition with its values written into the text.
  virtual void AppendWhereLiteral(QVString& statement, const QVDBComplexConditional* condition);
  // " WHERE " and the condition with "?" placeholders; appends one parameter binding per
  // value that is not of class NULL, in placeholder order.
  virtual void AppendWhere(QVString& statement, SColumnBindings& parameters,
                           const QVDBComplexConditional* condition);
  virtual void StartDelete(QVString& statement, const QVString& table);
  virtual void StartDropColumn(QVString& statement, const QVString& table, const QVString& column);
  // "SELECT" with the columns (or *), " FROM " and the tables; empties `tables`.
  virtual void StartSelect(QVString& statement, STableNames& tables, const SColumnReferences* columns);
  virtual void StartUpdate(QVString& statement, const QVString& table, const SColumnReferences* columns);
  virtual void AppendJoins(QVString& statement, const SJoin& join);
  virtual void AppendLimit(QVString& statement, int32_t count);
  virtual void AppendTerminator(QVString& statement);
  virtual void GetTypeName(QVString& name, int32_t typeClass);
  virtual int32_t GetTypeClass(const QVString& typeName);

  // --- engine extras ------------------------------------------------------------------
  // None here; an engine driver returns a new stream over its connection.
  virtual std::shared_ptr<QVDBBlobSource> CreateBlobStream();
  virtual void SetOption(int32_t value);

  // --- non-virtual helpers -----------------------------------------------------------
  // With a column, lists the pair unless already listed; without one, lists every column
  // GetColumns reports for the table (none for a missing table).
  void RegisterColumns(const QVString& table, const QVString* column);
  void JoinFragments(QVString& statement, const std::vector<SStatementFragment>& fragments);
  // Appends the names joined by ", ", dropping repeats compared ignoring case.
  void AppendTableList(QVString& statement, const STableNames& tables);

  // Appends the FROM part, joins and WHERE of a count or row-id select: just the table
  // when joined or unconditioned, else the table and every table the condition names.
  void AppendFromJoinsWhere(QVString& statement, SColumnBindings& parameters, const QVString& table,
                            const SJoin* join, const QVDBComplexConditional* condition);

 private:
  struct SSameName {
    bool operator()(const QVString& a, const QVString& b) const { return IsSameName(a, b); }
  };
  template <class T>
  using NameMap = std::unordered_map<QVString, T, std::hash<QVString>, SSameName>;
  using NameSet = std::unordered_set<QVString, std::hash<QVString>, SSameName>;

  // Column names by table name, both compared as IsSameName does: every row read and
  // write asks here once per column.
  NameMap<NameSet> m_columns;
  // Columns EnsureIndex has seen to, by table name.
  NameMap<NameSet> m_indexed;
  uint64_t m_knownColumnsStamp;
};

}  // namespace Quivane
