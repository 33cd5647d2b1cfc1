#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVDBTable;
class QVDBTableRow;
class QVElementScheme;

// One column of an element table as the "ParamScheme" table describes it: its label, the
// type of its values, flag bits, the kind of owner key it holds, the rule that decides what
// its presence locks when the program does not declare it, and, for a link column, the table
// whose rows it points to.
class QVParameterScheme {
 public:
  // "DataType" values.
  enum EDataType : int32_t {
    kDataInteger = 1,
    kDataDouble = 2,
    kDataText = 3,
    kDataBinary = 4,
  };
  // "Flag" bits.
  enum EFlag : uint32_t {
    kFlagNoWriteBack = 0x1,  // an unknown value of this column is not written back
    kFlagSelfLink = 0x2,     // the link points into the column's own table
    kFlagLink = 0x4,         // the value is the "MainId" of a child row
  };

  // A column read from a file: every number 0, no link.
  explicit QVParameterScheme(const QVString& label);
  // A column the program declares.
  QVParameterScheme(const QVString& label, int32_t dataType, uint32_t flag, int32_t lockType,
                    uint32_t lockSpecified);
  virtual ~QVParameterScheme();

  // The key column of a keyed kind; an empty label for any other kind.
  static std::shared_ptr<QVParameterScheme> CreateKey(uint32_t kind);
  // A declared link column into the table of `linkedScheme`.
  static std::shared_ptr<QVParameterScheme> CreateLink(const QVString& label,
                                                       const std::shared_ptr<QVElementScheme>& linkedScheme,
                                                       int32_t lockType, uint32_t lockSpecified);

  const QVString& GetLabelName() const { return m_labelName; }
  int32_t GetDataType() const { return m_dataType; }
  uint32_t GetFlag() const { return m_flag; }
  uint32_t GetOwnerType() const { return m_ownerType; }
  int32_t GetLockType() const { return m_lockType; }
  uint32_t GetLockSpecified() const { return m_lockSpecified; }
  std::shared_ptr<QVElementScheme> GetLinkedScheme() const { return m_linkedScheme.lock(); }
  const QVString& GetLinkTableName() const { return m_linkTableName; }

  uint32_t HasFlag(uint32_t bits) const { return m_flag & bits; }
  // The element kinds locked by the presence of this undeclared column, given the element
  // type of the owner of the element that holds it.
  uint32_t GetLockBits(uint32_t ownerElementType) const;

  // Receives the column's description (all but the label and table name) from a
  // "ParamScheme" row and executes the receives. A link table name that is not a plain
  // identifier throws QVDBException.
  void Read(QVDBTableRow& row);
  // Finds or inserts the "ParamScheme" row of this column of `tableName` and writes it.
  void Write(QVDBTable& paramSchemeTable, const QVString& tableName) const;

 private:
  QVString m_labelName;
  int32_t m_dataType = 0;
  uint32_t m_flag = 0;
  uint32_t m_ownerType = 0;
  int32_t m_lockType = 0;
  uint32_t m_lockSpecified = 0;
  std::weak_ptr<QVElementScheme> m_linkedScheme;
  QVString m_linkTableName;
};

}  // namespace Quivane
