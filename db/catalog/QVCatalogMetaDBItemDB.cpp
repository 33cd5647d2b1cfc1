#include "db/catalog/QVCatalogMetaDBItemDB.h"

#include <memory>

#include "db/QVDB.h"
#include "db/catalog/ModifierRows.h"
#include "materials/QVCatalogMaterialDBItem.h"

namespace Quivane {
namespace {

using Item = QVCatalogMaterialDBItem;

QVDBVariant TextOrNull(const Item::SharedText& text) {
  return text ? QVDBVariant(std::make_shared<const QVString>(*text)) : QVDBVariant();
}

// The item's tools joined by one tab; NULL when it lists none.
QVDBVariant UsedTools(const Item& item) {
  if (!item.usedTools) return QVDBVariant();
  auto joined = std::make_shared<QVString>();
  for (size_t i = 0; i < item.usedTools->size(); ++i) {
    if (i != 0) joined->Append(u"\t", 1);
    if ((*item.usedTools)[i]) joined->Append(*(*item.usedTools)[i]);
  }
  return QVDBVariant(joined);
}

int32_t Flag(const Item& item, uint32_t bit) { return (item.flags & bit) != 0 ? 1 : 0; }

}  // namespace

QVCatalogMetaDBItemDB::QVCatalogMetaDBItemDB(QVDB& database) {
  database.CreateTable(m_table, QVString(u"CatalogMetaData"));
}

QVCatalogMetaDBItemDB::~QVCatalogMetaDBItemDB() = default;

int QVCatalogMetaDBItemDB::Write(int32_t modifierId, const QVCatalogMaterialDBItem& item) {
  QVDBTableRow row;
  FindOrInsertModifierRow(m_table, row, modifierId);
  const auto send = [&row](const char16_t* column, QVDBVariant value) {
    row.Send(QVString(column), std::move(value));
  };
  send(u"ModifierID", QVDBVariant(modifierId));
  send(u"CreateTool", TextOrNull(item.createTool));
  send(u"MaterialKind", TextOrNull(item.materialKind));
  send(u"Lead", TextOrNull(item.lead));
  send(u"UseTool", UsedTools(item));
  send(u"ReadOnly", QVDBVariant(Flag(item, Item::kFlagReadOnly)));
  send(u"Uploadable", QVDBVariant(Flag(item, Item::kFlagUploadable)));
  send(u"Antisocial", QVDBVariant(Flag(item, Item::kFlagAntisocial)));
  send(u"Ideology", QVDBVariant(Flag(item, Item::kFlagIdeology)));
  send(u"Sexual", QVDBVariant(Flag(item, Item::kFlagSexual)));
  send(u"Violence", QVDBVariant(Flag(item, Item::kFlagViolence)));
  send(u"Tovvel", QVDBVariant(item.storePoints));
  send(u"Gold", QVDBVariant(item.gold));
  send(u"MaterialAlias", QVDBVariant(item.alias));
  const char16_t* const stateColumns[Item::kStateCount] = {
      u"Uploaded", u"Downloaded", u"Created", u"InCatalog", u"DownloadNotYet", u"Updated", u"Editing"};
  for (size_t i = 0; i < Item::kStateCount; ++i) {
    send(stateColumns[i], QVDBVariant(item.states[i] != 0 ? 1 : 0));
  }
  row.ExecuteSend();
  row.ClearRequests();
  return 0;
}

void QVCatalogMetaDBItemDB::Delete(int32_t modifierId) { DeleteModifierRows(m_table, modifierId); }

}  // namespace Quivane
