#include "appcore/settings/QVWorkFolderRegistry.h"

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {
namespace {

constexpr int16_t kMissing = 1;
constexpr int16_t kUnknownKind = 2;
constexpr int16_t kNoDatabase = 3;
const QVString kTable(u"FolderPath");
const QVString kKeyColumn(u"Key");
const QVString kPathColumn(u"Path");

std::unique_ptr<QVWorkFolderRegistry>& Instance() {
  static std::unique_ptr<QVWorkFolderRegistry> instance;
  return instance;
}

QVWorkFolderRegistry& Registry() {
  if (!Instance()) ThrowQVException(kMissing);
  return *Instance();
}

}  // namespace

void QVWorkFolderRegistry::Register(const QVString& kind, const QVString& path) {
  m_folders[kind] = std::make_shared<QVString>(path);
}

void QVWorkFolderRegistry::Get(const QVString& kind, QVString& path) const {
  const auto found = m_folders.find(kind);
  if (found == m_folders.end()) ThrowQVException(kUnknownKind);
  path = *found->second;
}

void QVWorkFolderRegistry::Load(const QVString& databasePath) {
  m_databasePath = databasePath;
  if (!FilePathExists(databasePath)) return;
  try {
    ReadRows(databasePath);
  } catch (const std::exception&) {
    // A damaged settings file must not stop the program; the defaults stay.
  }
}

void QVWorkFolderRegistry::ReadRows(const QVString& databasePath) {
  QVDB database;
  database.Open(QVDB::kSQLiteDriverTag, databasePath, false);
  QVDBTable table;
  database.CreateTable(table, kTable);
  QVDBTableRow row;
  for (bool more = table.GetFirstRow(row); more; more = table.GetNextRow(row)) {
    QVString kind, path;
    row.Recv(kKeyColumn, QVDBRecvVariant(&kind));
    row.Recv(kPathColumn, QVDBRecvVariant(&path));
    if (row.ExecuteRecv() && FilePathExists(path)) Register(kind, path);
    row.ClearRequests();
  }
  table.EndRowEnumeration();
  database.Close();
}

void QVWorkFolderRegistry::Save() const {
  if (m_databasePath.GetLength() == 0) ThrowQVException(kNoDatabase);
  try {
    WriteRows();
  } catch (const std::exception&) {
    // Losing the remembered folders is better than failing to quit.
  }
}

void QVWorkFolderRegistry::WriteRows() const {
  QVDB database;
  database.Open(QVDB::kSQLiteDriverTag, m_databasePath, false);
  QVDBTable table;
  database.CreateTable(table, kTable);
  for (const auto& [kind, path] : m_folders) {
    table.SetCondition(QVDBConditional(kKeyColumn, QVDBConditional::kEqual, QVDBVariant(&kind)));
    QVDBTableRow row;
    const bool found = table.FindRow(row);
    table.ClearConditions();
    if (!found) {
      if (!table.InsertRow(row)) continue;
      row.Send(kKeyColumn, QVDBVariant(&kind));
    }
    row.Send(kPathColumn, QVDBVariant(std::shared_ptr<const QVString>(path)));
    row.ExecuteSend();
    row.ClearRequests();
  }
  database.Close();
}

void CreateWorkFolderRegistry() {
  if (!Instance()) Instance() = std::make_unique<QVWorkFolderRegistry>();
}

void DestroyWorkFolderRegistry() {
  Registry();
  Instance().reset();
}

void RegisterWorkFolder(const QVString& kind, const QVString& path) { Registry().Register(kind, path); }

void GetWorkFolder(const QVString& kind, QVString& path) { Registry().Get(kind, path); }

void LoadWorkFolders(const QVString& databasePath) { Registry().Load(databasePath); }

void SaveWorkFolders() { Registry().Save(); }

}  // namespace Quivane
