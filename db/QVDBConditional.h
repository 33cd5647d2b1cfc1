#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "db/QVDBVariant.h"
#include "foundation/QVString.h"

namespace Quivane {

// One comparison of a WHERE or JOIN clause: a column against a value, a column against
// another column, or a condition text written verbatim. Table and column names are
// written as quoted identifiers; the row id column is written ROWID.
class QVDBConditional {
 public:
  // Operator indexes: 0 "=", 1 "!=", 2 "<", 3 ">", 4 "<=", 5 ">=", 6 "LIKE". Against a
  // value of class NULL, 0 means "IS NULL" and any other operator "IS NOT NULL".
  enum EOperator : int32_t {
    kEqual = 0,
    kNotEqual = 1,
    kLess = 2,
    kGreater = 3,
    kLessOrEqual = 4,
    kGreaterOrEqual = 5,
    kLike = 6,
  };

  // column <op> value
  QVDBConditional(const QVString& column, int32_t op, QVDBVariant value);
  // table.column <op> value
  QVDBConditional(const QVString& table, const QVString& column, int32_t op, QVDBVariant value);
  // leftTable.leftColumn <op> value, or <op> rightTable.rightColumn when there is no value.
  QVDBConditional(std::optional<QVString> leftTable, std::optional<QVString> leftColumn, int32_t op,
                  std::optional<QVString> rightTable, std::optional<QVString> rightColumn,
                  std::optional<QVDBVariant> value);

  // ROWID <op> value
  static QVDBConditional ForRowId(int32_t op, QVDBVariant value);
  // table.ROWID <op> value
  static QVDBConditional ForRowId(const QVString& table, int32_t op, QVDBVariant value);
  // leftTable.ROWID <op> rightTable.rightColumn: a key joined to a reference column.
  static QVDBConditional JoinFromRowId(const QVString& leftTable, int32_t op, const QVString& rightTable,
                                       const QVString& rightColumn);
  // leftTable.leftColumn <op> rightTable.ROWID: a reference column joined to a key.
  static QVDBConditional JoinToRowId(const QVString& leftTable, const QVString& leftColumn, int32_t op,
                                     const QVString& rightTable);
  // A complete condition written as it stands. Only the program's own constant texts may
  // be given here, never text that came from a file or from the user.
  static QVDBConditional FromText(const QVString& text);

  // The escape character of a LIKE pattern; 0 for none.
  void SetEscapeCharacter(char16_t unit) { m_escape = unit; }

  const std::optional<QVString>& GetLeftTable() const { return m_leftTable; }
  const std::optional<QVString>& GetRightTable() const { return m_rightTable; }
  const std::optional<QVDBVariant>& GetValue() const { return m_value; }

  // Appends the condition's SQL. With `placeholders` the value is written as "?" (the
  // caller binds it); otherwise it is written as a literal, which throws QVDBException for
  // a BLOB value. An operator outside 0..6 throws QVDBException.
  void WriteSQL(QVString& text, bool placeholders) const;

 private:
  QVDBConditional() = default;

  void WriteValue(QVString& text, bool placeholders) const;

  std::optional<QVString> m_leftTable;
  std::optional<QVString> m_leftColumn;
  std::optional<QVString> m_rightTable;
  std::optional<QVString> m_rightColumn;
  std::optional<QVDBVariant> m_value;
  int32_t m_operator = kEqual;
  char16_t m_escape = 0;
  std::shared_ptr<const QVString> m_text;
};

}  // namespace Quivane
