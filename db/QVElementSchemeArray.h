#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/SElementOwnerKeys.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVElementScheme;

// All element schemes of one open database, in creation order. Always held by a shared
// pointer; the schemes it creates refer back to it weakly.
class QVElementSchemeArray {
 public:
  static std::shared_ptr<QVElementSchemeArray> Create();
  virtual ~QVElementSchemeArray();

  QVElementSchemeArray(const QVElementSchemeArray&) = delete;
  QVElementSchemeArray& operator=(const QVElementSchemeArray&) = delete;

  // Exact, case-sensitive match of the table name; empty when none.
  std::shared_ptr<QVElementScheme> Find(const QVString& tableName) const;
  // An existing scheme keeps its element type.
  std::shared_ptr<QVElementScheme> FindOrCreate(const QVString& tableName, uint32_t elementType);
  void RemoveScheme(const QVString& tableName);
  size_t GetSchemeCount() const { return m_schemes.size(); }

  // Merges the scheme tables of `database` into the declared schemes. Table and column
  // names that are not plain identifiers throw QVDBException before any use.
  void LoadSchemes(QVDB& database);
  void SaveSchemes(QVDB& database) const;
  void FlushDeletions(QVDB& database, bool keep);
  // Deletes, in every table owned by `kind`, the rows whose key columns equal `keys`. A table
  // without key columns is emptied only when `kind` is the project.
  void DeleteOwnedRows(QVDB& database, uint32_t kind, const SElementOwnerKeys& keys);
  void ForgetDeletions(uint32_t kinds, const SElementOwnerKeys& keys);

 private:
  QVElementSchemeArray() = default;

  std::vector<std::shared_ptr<QVElementScheme>> m_schemes;
  std::weak_ptr<QVElementSchemeArray> m_self;
};

}  // namespace Quivane
