#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "db/QVElement.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVParameterScheme;

// One stored value of a column the program does not declare, with, for a link column, the
// child element whose row the value points to. A copy shares the column and the child and
// copies the value.
class QVUnknownData {
 public:
  using Value = std::variant<int64_t, double, QVString, QVData>;

  QVUnknownData() = default;
  QVUnknownData(const QVUnknownData& other) = default;
  QVUnknownData& operator=(const QVUnknownData& other) = default;
  virtual ~QVUnknownData();

  std::shared_ptr<QVParameterScheme> GetParameter() const { return m_parameter.lock(); }
  const Value& GetValue() const { return m_value; }
  const std::shared_ptr<QVElement>& GetChild() const { return m_child; }

  // Keeps `column` and queues a receive of its value, typed by its data type, on `row`.
  // A data type outside 1..4 throws QVException code 1.
  void BindRecv(QVDBTableRow& row, const std::shared_ptr<QVParameterScheme>& column);
  // Queues the value's send, except for key columns and columns not to be written back.
  void WriteValue(QVDBTableRow& row) const;
  // Writes the child's row (in full only when it has to be inserted).
  // A self-link child goes into `table`, any other into its scheme's table.
  void WriteLinkedChild(QVDB& database, QVDBTable& table) const;

 private:
  friend class QVElement;

  // Loads the child row a link value points to, as a child of `element`.
  void LoadLinkedChild(QVDB& database, QVDBTable& table, QVElement& element, QVElement::SLinkedLoad& load);

  std::weak_ptr<QVParameterScheme> m_parameter;
  Value m_value = int64_t{0};
  std::shared_ptr<QVElement> m_child;
};

}  // namespace Quivane
