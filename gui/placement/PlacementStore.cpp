#include "gui/placement/PlacementStore.h"

#include <cassert>

#include "appcore/QVApplicationFolderRegistry.h"
#include "db/QVDB.h"
#include "db/QVDBConditional.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

namespace {

constexpr int16_t kEmptyFolder = 1;
constexpr int16_t kNotInitialised = 3;
const QVString kTable(u"Placement");
const QVString kKey(u"Key");
const QVString kX(u"XPos");
const QVString kY(u"YPos");
const QVString kWidth(u"Width");
const QVString kHeight(u"Height");
const QVString kVisible(u"Visible");

struct SPlacementStore {
  uint32_t folderId = 0;
  std::shared_ptr<QVString> fileName;
  std::unique_ptr<QVDB> database;
};

SPlacementStore& Store() {
  static SPlacementStore store;
  return store;
}

// Finds the key's row; with `insert`, inserts one when there is none. False without a row.
bool FindKeyRow(const PlacementStoreHandle& store, const QVString& key, QVDBTable& table, QVDBTableRow& row,
                bool insert) {
  assert(store && store->database);
  store->database->CreateTable(table, kTable);
  table.AddCondition(QVDBConditional(kKey, QVDBConditional::kEqual, QVDBVariant(&key)));
  const bool found = table.FindRow(row);
  table.ClearConditions();
  return found || (insert && table.InsertRow(row));
}

}  // namespace

void InitPlacementStore(uint32_t folderId, const QVString& fileName) {
  SPlacementStore& store = Store();
  store.folderId = folderId;
  store.fileName = std::make_shared<QVString>(fileName);
  store.database = std::make_unique<QVDB>();
}

void ClosePlacementStore() {
  SPlacementStore& store = Store();
  store.fileName.reset();
  store.database.reset();
}

PlacementStoreHandle OpenPlacementStore() {
  SPlacementStore& store = Store();
  if (!store.database) ThrowQVException(kNotInitialised);
  if (!store.database->IsOpen()) {
    QVString path;
    GetApplicationFolderPath(store.folderId, path);
    if (path.GetLength() == 0) ThrowQVException(kEmptyFolder);
    AppendPathComponent(path, *store.fileName);
    store.database->Open(QVDB::kSQLiteDriverTag, path, false);
  }
  auto handle = std::make_shared<SPlacementStoreHandle>();
  handle->database = store.database.get();
  return handle;
}

int32_t ReadPlacementRect(const PlacementStoreHandle& store, const QVString& key, SRect& out) {
  QVDBTable table;
  QVDBTableRow row;
  if (!FindKeyRow(store, key, table, row, false)) return 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  row.Recv(kX, QVDBRecvVariant(&x));
  row.Recv(kY, QVDBRecvVariant(&y));
  row.Recv(kWidth, QVDBRecvVariant(&width));
  row.Recv(kHeight, QVDBRecvVariant(&height));
  if (!row.ExecuteRecv()) return 0;
  out = SRect{x, y, x + width, y + height};
  return 1;
}

void WritePlacementRect(const PlacementStoreHandle& store, const QVString& key, const SRect& frame) {
  QVDBTable table;
  QVDBTableRow row;
  if (!FindKeyRow(store, key, table, row, true)) return;
  row.Send(kKey, QVDBVariant(&key));
  row.Send(kX, QVDBVariant(frame.left));
  row.Send(kY, QVDBVariant(frame.top));
  row.Send(kWidth, QVDBVariant(frame.right - frame.left));
  row.Send(kHeight, QVDBVariant(frame.bottom - frame.top));
  row.ExecuteSend();
}

int32_t ReadPlacementVisible(const PlacementStoreHandle& store, const QVString& key, int32_t& out) {
  QVDBTable table;
  QVDBTableRow row;
  if (!FindKeyRow(store, key, table, row, false)) return 0;
  int32_t visible = 0;
  row.Recv(kVisible, QVDBRecvVariant(&visible));
  if (!row.ExecuteRecv()) return 0;
  out = visible;
  return 1;
}

void WritePlacementVisible(const PlacementStoreHandle& store, const QVString& key, int32_t visible) {
  QVDBTable table;
  QVDBTableRow row;
  if (!FindKeyRow(store, key, table, row, true)) return;
  row.Send(kKey, QVDBVariant(&key));
  row.Send(kVisible, QVDBVariant(visible));
  row.ExecuteSend();
}

}  // namespace Quivane
