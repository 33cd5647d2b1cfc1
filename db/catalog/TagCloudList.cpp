#include "db/catalog/TagCloudList.h"

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kRowUnavailable = 101;
constexpr int32_t kNoParent = INT32_MIN;
const QVString kTable(u"TagCloudList");

QVDBVariant TextOrNull(const std::shared_ptr<const QVString>& text) {
  return text ? QVDBVariant(text) : QVDBVariant();
}

void InsertItem(QVDBTable& table, const STagCloudListDBItem& item, int32_t parentId) {
  QVDBTableRow row;
  if (!table.InsertRow(row)) ThrowQVException(kRowUnavailable);
  const int32_t rowId = row.GetRowId();
  row.Send(QVString(u"ParentId"), parentId == kNoParent ? QVDBVariant() : QVDBVariant(parentId));
  row.Send(QVString(u"Title"), TextOrNull(item.title));
  row.Send(QVString(u"IsRoot"), QVDBVariant(item.isRoot));
  row.Send(QVString(u"IsEditable"), QVDBVariant(item.isEditable));
  row.Send(QVString(u"IsSystem"), QVDBVariant(item.isSystem));
  row.Send(QVString(u"IconId"), TextOrNull(item.iconId));
  row.ExecuteSend();
  row.ClearRequests();
  for (const auto& child : item.children) InsertItem(table, *child, rowId);
}

struct SRecord {
  int32_t rowId;
  int32_t parentId;
  std::shared_ptr<STagCloudListDBItem> item;
};

std::shared_ptr<const QVString> NonEmpty(const QVString& text) {
  return text.GetLength() == 0 ? nullptr : std::make_shared<const QVString>(text);
}

SRecord ReadRecord(QVDBTableRow& row) {
  int32_t parentId = kNoParent;
  uint32_t isRoot = 0, isEditable = 0, isSystem = 0;
  QVString title, iconId;
  row.Recv(QVString(u"ParentId"), QVDBRecvVariant(&parentId));
  row.Recv(QVString(u"Title"), QVDBRecvVariant(&title));
  row.Recv(QVString(u"IsRoot"), QVDBRecvVariant(&isRoot));
  row.Recv(QVString(u"IsEditable"), QVDBRecvVariant(&isEditable));
  row.Recv(QVString(u"IsSystem"), QVDBRecvVariant(&isSystem));
  row.Recv(QVString(u"IconId"), QVDBRecvVariant(&iconId));
  row.ExecuteRecv();  // NULL columns keep their presets
  row.ClearRequests();
  auto item = std::make_shared<STagCloudListDBItem>();
  item->title = NonEmpty(title);
  item->isRoot = isRoot;
  item->isEditable = isEditable;
  item->isSystem = isSystem;
  item->iconId = NonEmpty(iconId);
  return {row.GetRowId(), parentId, item};
}

}  // namespace

void WriteTagCloudList(QVDB& database, const std::vector<std::shared_ptr<STagCloudListDBItem>>& items) {
  if (database.IsTableExist(kTable)) database.DropTable(kTable);
  QVDBTable table;
  database.CreateTable(table, kTable);
  for (const auto& item : items) InsertItem(table, *item, kNoParent);
}

bool ReadTagCloudList(QVDB& database, std::vector<std::shared_ptr<STagCloudListDBItem>>& items) {
  QVDBTable table;
  database.CreateTable(table, kTable);
  std::vector<SRecord> records;
  QVDBTableRow row;
  for (bool more = table.GetFirstRow(row); more; more = table.GetNextRow(row))
    records.push_back(ReadRecord(row));
  table.EndRowEnumeration();

  items.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    const SRecord& record = records[i];
    SRecord* parent = nullptr;
    if (record.parentId != kNoParent) {
      for (size_t j = 0; j < records.size() && parent == nullptr; ++j) {
        if (j != i && records[j].rowId == record.parentId) parent = &records[j];
      }
    }
    if (parent != nullptr) {
      parent->item->children.push_back(record.item);
    } else {
      items.push_back(record.item);
    }
  }
  return !items.empty();
}

}  // namespace Quivane
