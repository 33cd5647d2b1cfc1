#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/QVDBRecvVariant.h"
#include "db/QVDBVariant.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;

// One preference section: a settings file in which each topic is a table holding one row
// and each setting a column of that row. Opened through the preference manager, it works
// on the manager's shared in-memory working copy of the file and falls back to the
// manager's defaults database on reading; opened privately, it works on the file itself,
// commits everything when released, and has no defaults. Held by shared pointer; used on
// the user-interface thread only.
class QVPreference {
 public:
  // Opens the section file at `path`: with `managed`, through the preference manager
  // (which must be running), opening the file itself only when the manager keeps no
  // working copy of it; without, always itself. File failures reach the caller.
  QVPreference(const QVString& path, bool managed);
  ~QVPreference();

  QVPreference(const QVPreference&) = delete;
  QVPreference& operator=(const QVPreference&) = delete;

  // 1 when a value was delivered into the binding's target, from the section or else
  // from its default; 0, target untouched, otherwise. QVException 3 when the table has
  // no row and none can be made; database failures while binding the table pass on.
  int Read(const QVString& table, const QVString& key, QVDBRecvVariant binding);
  // 1 when stored, else 0; the column is added on first use. Throws as Read.
  int Write(const QVString& table, const QVString& key, QVDBVariant value);
  int WriteBinary(const QVString& table, const QVString& key, const void* bytes, uint32_t size);
  // Registers a default value. QVException 3 without a defaults database.
  void WriteDefault(const QVString& table, const QVString& key, QVDBVariant value);
  void WriteDefaultBinary(const QVString& table, const QVString& key, const void* bytes, uint32_t size);

  // These three throw QVException 3 when the section database is missing or closed.
  bool HasTable(const QVString& table);
  // Binds `tableHandle` to a list table, creating it when missing.
  void CreateTable(QVDBTable& tableHandle, const QVString& table);
  void DeleteTable(const QVString& table);

  // The working copy when there is one, else the section's own file database.
  std::shared_ptr<QVDB> GetDatabase() const;

 private:
  struct SRowEntry {
    std::shared_ptr<QVString> table;
    std::shared_ptr<QVDBTableRow> row;
  };
  using RowList = std::vector<SRowEntry>;

  // The cached row of `table`, or the table's first row (made when missing), bound and
  // remembered; null without a database or when no row can be had.
  static QVDBTableRow* FindRow(RowList& rows, const std::shared_ptr<QVDB>& database, const QVString& table);
  QVDBTableRow* FindUserRow(const QVString& table);
  QVDB& RequireOpenDatabase() const;

  std::shared_ptr<QVDB> m_ownDatabase;
  std::shared_ptr<QVDB> m_defaults;
  std::shared_ptr<QVDB> m_workingCopy;
  RowList m_userRows;
  RowList m_defaultRows;
};

}  // namespace Quivane
