#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "db/SElementOwnerKeys.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVElementSchemeArray;
class QVParameterScheme;

// One element table: its name, the kind of element its rows are, the owner kinds whose key
// columns identify a row, the columns the program declares, the columns a file holds that
// the program does not declare, the counter of element indices and the rows waiting to be
// deleted at the next save.
class QVElementScheme {
 public:
  QVElementScheme(const QVString& tableName, uint32_t elementType,
                  const std::weak_ptr<QVElementSchemeArray>& schemeArray);
  virtual ~QVElementScheme();

  QVElementScheme(const QVElementScheme&) = delete;
  QVElementScheme& operator=(const QVElementScheme&) = delete;

  void AddParameter(const QVString& label, int32_t dataType, uint32_t flag = 0, int32_t lockType = 0,
                    uint32_t lockSpecified = 0);
  void AddLinkParameter(const QVString& label, const std::shared_ptr<QVElementScheme>& linkedScheme,
                        int32_t lockType = 0, uint32_t lockSpecified = 0);
  // Stores the flags and declares one key column per keyed kind among them.
  void SetOwnerFlags(uint32_t flags);

  size_t GetParameterCount() const { return m_parameters.size(); }
  std::shared_ptr<QVParameterScheme> GetParameter(size_t index) const;
  size_t GetStoredParameterCount() const { return m_storedParameters.size(); }
  std::shared_ptr<QVParameterScheme> GetStoredParameter(size_t index) const;

  std::shared_ptr<QVElementSchemeArray> GetSchemeArray() const { return m_schemeArray.lock(); }
  // Hands out the next element index; the first element of a new table gets 1.
  uint32_t NextIndex() { return ++m_maxIndex; }
  uint32_t GetMaxIndex() const { return m_maxIndex; }
  uint32_t GetElementType() const { return m_elementType; }
  uint32_t GetOwnerFlags() const { return m_ownerFlags; }
  const QVString& GetTableName() const { return m_tableName; }

  // Adds one condition per key column of the owner flags (values from `keys`); returns
  // how many were added.
  int AddKeyConditions(QVDBTable& table, const SElementOwnerKeys& keys) const;
  // Queues one send per key column of the owner flags (values from `keys`).
  void SendKeyColumns(QVDBTableRow& row, const SElementOwnerKeys& keys) const;
  // `keys` with every key that names no key column of this table set to 0: what tells one
  // row of this table from another besides its "MainId".
  SElementOwnerKeys MaskKeys(const SElementOwnerKeys& keys) const;

  void AddDeletion(uint32_t index, const SElementOwnerKeys& keys);
  void RemoveDeletion(uint32_t index, const SElementOwnerKeys& keys);
  void ForgetDeletions(uint32_t kinds, const SElementOwnerKeys& keys);
  const std::list<SElementDeletion>& GetDeletions() const { return m_deletions; }
  void FlushDeletions(QVDB& database, bool keep);
  void DeleteOwnedRows(QVDB& database, const SElementOwnerKeys& keys, bool wholeTableAllowed);

  // Reads this table's columns from "ParamScheme"; a column the program declares (same
  // label, same letter case) is skipped, every other one becomes a stored parameter.
  void LoadParameterSchemes(QVDBTable& paramSchemeTable);
  void WriteScheme(QVDBTable& paramSchemeTable, QVDBTable& elemSchemeTable) const;

 private:
  friend class QVElementSchemeArray;

  bool IsDeclared(const QVString& label) const;

  std::vector<std::shared_ptr<QVParameterScheme>> m_parameters;
  std::vector<std::shared_ptr<QVParameterScheme>> m_storedParameters;
  std::list<SElementDeletion> m_deletions;
  std::weak_ptr<QVElementSchemeArray> m_schemeArray;
  uint32_t m_elementType;
  uint32_t m_ownerFlags = 0;
  uint32_t m_maxIndex = 0;
  QVString m_tableName;
};

}  // namespace Quivane
