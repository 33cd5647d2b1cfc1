#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/catalog/MaterialDatabase.h"
#include "db/catalog/MaterialTags.h"
#include "db/catalog/TagCloudList.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "materials/QVCatalogMaterialDBItem.h"
#include "materials/QVFolderTagCloudItem.h"
#include "materials/QVMaterialModifier.h"
#include "materials/QVTagCloudItem.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

std::shared_ptr<const QVString> Text(const char16_t* text) { return std::make_shared<const QVString>(text); }

class MaterialDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("material.sqlite");
    Open();
  }
  void Open() { db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false); }
  std::string Shell(const std::string& sql) {
    db.Close();
    std::string output = RunSQLiteShell(path, sql);
    Open();
    return output;
  }
  static QVMaterialModifier CatalogMaterial() {
    QVMaterialModifier modifier(true);
    modifier.SetPath(Text(u"\\cat\\a.c2fr"), 2);
    modifier.SetName(QVString(u"Pen"));
    modifier.SetCatalogUuid(Text(u"cat-uuid"));
    modifier.SetCatalogContentId(4000000000u);
    modifier.SetCatalogUserId(7);
    modifier.SetMaterialUuid(Text(u"mat-uuid"));
    modifier.SetMaterialContentId(12);
    modifier.SetMaterialUserId(8);
    return modifier;
  }
  static QVMaterialModifier FileMaterial() {
    QVMaterialModifier modifier(false);
    modifier.SetPath(Text(u"\\home\\m\\tone.png"), 1);
    modifier.SetName(QVString(u"Tone"));
    modifier.SetContentType(3);
    modifier.SetUuid(QVData("\x01\x02\x03", 3));
    modifier.SetUpdateTime({2023, 4, 5, 6, 7, 8});
    return modifier;
  }

  DBTestFolder folder;
  std::string path;
  QVDB db;
};

TEST_F(MaterialDatabaseTest, ACatalogueMaterialRegisteredTwiceUpdatesOneRow) {
  QVMaterialModifier first = CatalogMaterial();
  RegisterMaterialModifier(db, first);
  QVMaterialModifier second = CatalogMaterial();
  second.SetName(QVString(u"Pen 2"));
  RegisterMaterialModifier(db, second);
  EXPECT_NE(first.GetModifierId(), QVMaterialModifier::kNoId);
  EXPECT_EQ(first.GetModifierId(), second.GetModifierId());
  EXPECT_EQ(
      Shell("SELECT _QV_ID, MaterialName, Path, typeof(PathType), CatalogContentId, typeof(CatalogUuid), "
            "typeof(ParentUuid) FROM MaterialModifier;"),
      std::to_string(first.GetModifierId()) + "|Pen 2|:cat:a.c2fr|integer|4000000000|text|null\n");

  QVMaterialModifier loaded = CatalogMaterial();
  loaded.SetName(QVString(u"?"));
  ASSERT_EQ(LoadMaterialModifier(db, loaded), 1);
  EXPECT_EQ(loaded.GetName(), QVString(u"Pen 2"));
  EXPECT_EQ(*loaded.GetPath(), QVString(u"\\cat\\a.c2fr"));
  EXPECT_EQ(loaded.GetCatalogUserId(), 7u);
  EXPECT_EQ(loaded.GetMaterialUserId(), 8u);
  EXPECT_FALSE(loaded.GetParentUuid());
}

TEST_F(MaterialDatabaseTest, AFileMaterialRoundTripsAndIsFoundAgainByItsIdentity) {
  QVMaterialModifier file = FileMaterial();
  RegisterMaterialModifier(db, file);
  QVMaterialModifier again = FileMaterial();
  RegisterMaterialModifier(db, again);
  EXPECT_EQ(file.GetModifierId(), again.GetModifierId());
  EXPECT_EQ(Shell("SELECT UpdateTime, typeof(Uuid), hex(Uuid), MaterialContentType, typeof(PathType) FROM "
                  "MaterialModifier;"),
            "2023/04/05 06:07:08|blob|010203|3|integer\n");

  QVMaterialModifier loaded(false);
  ASSERT_EQ(LoadMaterialModifierById(db, loaded, file.GetModifierId()), 1);
  EXPECT_EQ(loaded.GetName(), QVString(u"Tone"));
  EXPECT_EQ(loaded.GetUpdateTime(), (QVMaterialModifier::SUpdateTime{2023, 4, 5, 6, 7, 8}));
  EXPECT_EQ(loaded.GetContentType(), 3);
  EXPECT_EQ(loaded.GetUuid()->GetSize(), 3);
  EXPECT_EQ(loaded.GetPathType(), 1);

  DeleteMaterialModifier(db, loaded);
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM MaterialModifier;"), "0\n");
}

TEST_F(MaterialDatabaseTest, AnUpdateTimeThatIsNoNumberLeavesTheTimeUnchanged) {
  QVMaterialModifier file = FileMaterial();
  RegisterMaterialModifier(db, file);
  Shell("UPDATE MaterialModifier SET UpdateTime = '2023/x4/05 06:07:08';");
  QVMaterialModifier loaded(false);
  loaded.SetUpdateTime({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(LoadMaterialModifierById(db, loaded, file.GetModifierId()), 1);
  EXPECT_EQ(loaded.GetUpdateTime(), (QVMaterialModifier::SUpdateTime{1, 2, 3, 4, 5, 6}));
}

TEST_F(MaterialDatabaseTest, APathHoldingAColonIsRefusedAndNothingIsStored) {
  QVMaterialModifier file = FileMaterial();
  file.SetPath(Text(u"\\home\\m\\a:b.png"), 1);
  try {
    RegisterMaterialModifier(db, file);
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 2);
  }
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM MaterialModifier;"), "0\n");
}

TEST_F(MaterialDatabaseTest, DeletingByIdentityRemovesTheMaterialsRows) {
  QVMaterialModifier kept = FileMaterial();
  kept.SetPath(Text(u"\\home\\m\\other.png"), 1);
  RegisterMaterialModifier(db, kept);
  QVMaterialModifier file = FileMaterial();
  RegisterMaterialModifier(db, file);
  DeleteMaterialModifier(db, FileMaterial());
  EXPECT_EQ(Shell("SELECT Path FROM MaterialModifier;"), ":home:m:other.png\n");
}

TEST_F(MaterialDatabaseTest, FreeWordsAreNormalisedAndTheNonEmptyOnesJoinedByOneTab) {
  SetMaterialFreeWords(db, 5, {QVString(u"\uff21b"), QVString(u""), QVString(u"\u3072")});
  SetMaterialFreeWords(db, 5, {QVString(u"x"), QVString(u"y")});
  SetMaterialFreeWords(db, 6, {QVString(u"a"), QVString(u""), QVString(u"c")});
  EXPECT_EQ(Shell("SELECT ModifierID, typeof(ModifierID), hex(FreeWord) FROM MaterialInterpret ORDER BY 1;"),
            "5|integer|780979\n6|integer|610963\n");
  DeleteMaterialInterpret(db, 5);
  EXPECT_EQ(Shell("SELECT ModifierID FROM MaterialInterpret;"), "6\n");
}

TEST_F(MaterialDatabaseTest, CatalogueMetadataStoresItsColumnsWithNullsForAbsentTexts) {
  QVCatalogMaterialDBItem item;
  item.createTool = Text(u"Studio");
  item.flags = QVCatalogMaterialDBItem::kFlagReadOnly | QVCatalogMaterialDBItem::kFlagViolence;
  item.storePoints = 30;
  item.gold = -2;
  item.alias = 9;
  item.states[QVCatalogMaterialDBItem::kDownloaded] = 5;
  WriteCatalogMetaData(db, 3, item);
  item.usedTools = std::make_shared<std::vector<QVCatalogMaterialDBItem::SharedText>>(
      std::vector<QVCatalogMaterialDBItem::SharedText>{Text(u"Pen"), Text(u"Brush")});
  WriteCatalogMetaData(db, 4, item);
  EXPECT_EQ(
      Shell("SELECT ModifierID, CreateTool, typeof(MaterialKind), typeof(Lead), quote(UseTool), ReadOnly, "
            "Uploadable, Violence, Tovvel, Gold, MaterialAlias, Uploaded, Downloaded, Editing "
            "FROM CatalogMetaData ORDER BY 1;"),
      "3|Studio|null|null|NULL|1|0|1|30|-2|9|0|1|0\n"
      "4|Studio|null|null|'Pen\tBrush'|1|0|1|30|-2|9|0|1|0\n");
  DeleteCatalogMetaData(db, 3);
  EXPECT_EQ(Shell("SELECT ModifierID FROM CatalogMetaData;"), "4\n");
}

TEST_F(MaterialDatabaseTest, ATagCloudTreeComesBackInOrderAndAnOrphanRowReadsAsTopLevel) {
  auto parent = std::make_shared<STagCloudListDBItem>();
  parent->title = Text(u"Root");
  parent->isRoot = 1;
  for (const char16_t* title : {u"First", u"Second"}) {
    auto child = std::make_shared<STagCloudListDBItem>();
    child->title = Text(title);
    child->iconId = Text(u"icon");
    parent->children.push_back(child);
  }
  WriteTagCloudList(db, {parent});
  WriteTagCloudList(db, {parent});  // rewritten whole, not appended
  EXPECT_EQ(
      Shell("SELECT _QV_ID, quote(ParentId), Title, IsRoot, quote(IconId) FROM TagCloudList ORDER BY 1;"),
      "1|NULL|Root|1|NULL\n2|1|First|0|'icon'\n3|1|Second|0|'icon'\n");

  std::vector<std::shared_ptr<STagCloudListDBItem>> items;
  ASSERT_TRUE(ReadTagCloudList(db, items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(*items[0]->title, QVString(u"Root"));
  EXPECT_FALSE(items[0]->iconId);
  ASSERT_EQ(items[0]->children.size(), 2u);
  EXPECT_EQ(*items[0]->children[0]->title, QVString(u"First"));
  EXPECT_EQ(*items[0]->children[1]->title, QVString(u"Second"));

  Shell("UPDATE TagCloudList SET ParentId = 99 WHERE _QV_ID = 3;");
  ASSERT_TRUE(ReadTagCloudList(db, items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(*items[1]->title, QVString(u"Second"));
  EXPECT_EQ(items[0]->children.size(), 1u);
}

TEST_F(MaterialDatabaseTest, ATagGoesWithItsLastMaterialAndAFolderTagStays) {
  AddMaterialTag(db, QVString(u"sky"), 1);
  AddMaterialTag(db, QVString(u"sky"), 2);
  AddMaterialFolderTag(db, QVString(u"box"), 1);
  std::vector<std::shared_ptr<QVTagCloudItem>> tags;
  EXPECT_EQ(GetMaterialTags(db, tags, 2), 1u);
  EXPECT_EQ(tags[0]->GetTitle(), QVString(u"sky"));
  EXPECT_EQ(GetMaterialTags(db, tags, 1), 2u);  // appended, not emptied

  RemoveMaterialTag(db, QVString(u"sky"), 1);
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM Tag;"), "1\n");
  RemoveAllMaterialTags(db, 2);
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM Tag;"), "0\n");

  RemoveMaterialFolderTag(db, QVString(u"box"), 1);
  std::vector<std::shared_ptr<QVFolderTagCloudItem>> folders;
  EXPECT_EQ(GetMaterialFolderTags(db, folders, 1), 0u);
  EXPECT_EQ(Shell("SELECT Title FROM FolderTag;"), "box\n");
  AddMaterialFolderTag(db, QVString(u"box"), 3);
  RemoveAllMaterialFolderTags(db, 3);
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM FolderTag;"), "0\n");

  DropMaterialTagTables(db);
  DropMaterialFolderTagTables(db);
  EXPECT_EQ(Shell("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%Tag%';"), "0\n");
}

}  // namespace
}  // namespace Quivane
