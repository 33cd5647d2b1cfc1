#include "db/catalog/MaterialTags.h"

#include "db/QVDB.h"
#include "db/catalog/QVFolderTagDB.h"
#include "db/catalog/QVFolderTagElementMapDB.h"
#include "db/catalog/QVTagDB.h"
#include "db/catalog/QVTagElementMapDB.h"
#include "materials/QVFolderTagCloudItem.h"
#include "materials/QVTagCloudItem.h"

namespace Quivane {
namespace {

void AddTag(QVTagTableDB& tags, QVTagElementMapTableDB& map, const QVString& title, int32_t elementId) {
  int32_t tagId = 0;
  tags.AddTag(&tagId, title);
  map.AddMapping(nullptr, {tagId, elementId});
}

// Deletes the tag when no element carries it any more.
void DeleteTagWhenUnused(QVTagTableDB& tags, QVTagElementMapTableDB& map, int32_t tagId) {
  std::vector<STagElementPair> remaining;
  map.ListByTag(remaining, tagId);
  if (remaining.empty()) tags.DeleteTag(tagId);
}

void RemoveAllTags(QVTagTableDB& tags, QVTagElementMapTableDB& map, int32_t elementId) {
  std::vector<STagElementPair> pairs;
  map.ListByElement(pairs, elementId);
  if (pairs.empty()) return;
  map.RemoveElement(elementId);
  for (const STagElementPair& pair : pairs) DeleteTagWhenUnused(tags, map, pair.tagId);
}

template <class Item>
size_t ListTags(QVTagTableDB& tags, QVTagElementMapTableDB& map, std::vector<std::shared_ptr<Item>>& items,
                int32_t elementId) {
  std::vector<STagElementPair> pairs;
  map.ListByElement(pairs, elementId);
  for (const STagElementPair& pair : pairs) {
    QVString title;
    tags.GetTitle(title, pair.tagId);
    items.push_back(std::make_shared<Item>(title));
  }
  return items.size();
}

}  // namespace

void AddMaterialTag(QVDB& database, const QVString& title, int32_t elementId) {
  QVTagDB tags(database);
  QVTagElementMapDB map(database);
  AddTag(tags, map, title, elementId);
}

void RemoveMaterialTag(QVDB& database, const QVString& title, int32_t elementId) {
  QVTagDB tags(database);
  QVTagElementMapDB map(database);
  const int32_t tagId = tags.FindTag(title);
  map.RemoveMapping(tagId, elementId);
  DeleteTagWhenUnused(tags, map, tagId);
}

void RemoveAllMaterialTags(QVDB& database, int32_t elementId) {
  QVTagDB tags(database);
  QVTagElementMapDB map(database);
  RemoveAllTags(tags, map, elementId);
}

size_t GetMaterialTags(QVDB& database, std::vector<std::shared_ptr<QVTagCloudItem>>& items,
                       int32_t elementId) {
  QVTagDB tags(database);
  QVTagElementMapDB map(database);
  return ListTags(tags, map, items, elementId);
}

void DropMaterialTagTables(QVDB& database) {
  database.DropTable(QVString(u"TableTagElementMap"));
  database.DropTable(QVString(u"Tag"));
}

void AddMaterialFolderTag(QVDB& database, const QVString& title, int32_t elementId) {
  QVFolderTagDB tags(database);
  QVFolderTagElementMapDB map(database);
  AddTag(tags, map, title, elementId);
}

void RemoveMaterialFolderTag(QVDB& database, const QVString& title, int32_t elementId) {
  QVFolderTagDB tags(database);
  QVFolderTagElementMapDB map(database);
  map.RemoveMapping(tags.FindTag(title), elementId);
}

void RemoveAllMaterialFolderTags(QVDB& database, int32_t elementId) {
  QVFolderTagDB tags(database);
  QVFolderTagElementMapDB map(database);
  RemoveAllTags(tags, map, elementId);
}

size_t GetMaterialFolderTags(QVDB& database, std::vector<std::shared_ptr<QVFolderTagCloudItem>>& items,
                             int32_t elementId) {
  QVFolderTagDB tags(database);
  QVFolderTagElementMapDB map(database);
  return ListTags(tags, map, items, elementId);
}

void DropMaterialFolderTagTables(QVDB& database) {
  database.DropTable(QVString(u"TableFolderTagElementMap"));
  database.DropTable(QVString(u"FolderTag"));
}

}  // namespace Quivane
