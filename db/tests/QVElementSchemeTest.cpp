#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "db/tests/ElementTestDocument.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::DeclaredDocument;
using Testing::ElementFile;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

std::string Ascii(const QVString& text) { return std::string(text.View().begin(), text.View().end()); }

std::vector<std::string> Labels(const QVElementScheme& scheme, bool stored) {
  std::vector<std::string> labels;
  const size_t count = stored ? scheme.GetStoredParameterCount() : scheme.GetParameterCount();
  for (size_t i = 0; i < count; ++i) {
    labels.push_back(Ascii((stored ? scheme.GetStoredParameter(i) : scheme.GetParameter(i))->GetLabelName()));
  }
  return labels;
}

TEST(QVElementSchemeTest, OwnerFlagsDeclareOneKeyColumnPerKeyedKindInFixedOrder) {
  struct Case {
    uint32_t flags;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0x7, {"CanvasId", "LayerId"}},
      {0x1, {}},
      {0x1C06 | 0x100, {"CanvasId", "LayerId", "BankId", "ItemId", "TrackId"}},
      {0x1800, {"ItemId", "TrackId"}},
  };
  for (const Case& c : cases) {
    auto schemes = QVElementSchemeArray::Create();
    auto scheme = schemes->FindOrCreate(Q("T"), 0);
    scheme->AddParameter(Q("Before"), 1);
    scheme->SetOwnerFlags(c.flags);
    EXPECT_EQ(scheme->GetOwnerFlags(), c.flags);
    std::vector<std::string> expected{"Before"};
    expected.insert(expected.end(), c.labels.begin(), c.labels.end());
    EXPECT_EQ(Labels(*scheme, false), expected) << c.flags;
    for (size_t i = 1; i < scheme->GetParameterCount(); ++i) {
      auto key = scheme->GetParameter(i);
      EXPECT_EQ(key->GetDataType(), 1);
      EXPECT_EQ(key->GetLockType(), 2);
      EXPECT_NE(key->GetOwnerType() & c.flags, 0u);
    }
  }
}

TEST(QVElementSchemeTest, LockBitsFollowTheLockRule) {
  struct Case {
    int32_t lockType;
    uint32_t specified;
    uint32_t ownerType;
    uint32_t bits;
  };
  const Case cases[] = {
      {0, 0x4, 0x2, 0},         {1, 0, 0x2, 0x2},         {1, 0, 0, 0x1},
      {2, 0, 0x2, 0xFFFFFFFFu}, {3, 0x404, 0x2, 0x404},   {4, 0x800, 0x2, 0x802},
      {4, 0x800, 0, 0x801},     {5, 0, 0x2, 0xFFFFFFFFu}, {-1, 0, 0, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    QVParameterScheme column(Q("C"), 1, 0, c.lockType, c.specified);
    EXPECT_EQ(column.GetLockBits(c.ownerType), c.bits) << c.lockType << " " << c.ownerType;
  }
}

TEST(QVElementSchemeTest, SchemesAreFoundByExactNameAndKeepTheirFirstElementType) {
  auto schemes = QVElementSchemeArray::Create();
  auto layer = schemes->FindOrCreate(Q("Layer"), 0x4);
  EXPECT_EQ(schemes->FindOrCreate(Q("Layer"), 0x2), layer);
  EXPECT_EQ(layer->GetElementType(), 0x4u);
  EXPECT_EQ(layer->GetSchemeArray(), schemes);
  EXPECT_EQ(schemes->Find(Q("layer")), nullptr);
  schemes->RemoveScheme(Q("LAYER"));
  EXPECT_EQ(schemes->Find(Q("Layer")), layer);
  schemes->RemoveScheme(Q("Layer"));
  EXPECT_EQ(schemes->Find(Q("Layer")), nullptr);
  EXPECT_EQ(schemes->GetSchemeCount(), 0u);
}

TEST(QVElementSchemeTest, IndicesStartAtOneAndContinueAfterTheStoredMaximum) {
  DBTestFolder folder;
  ElementFile file(folder.File("doc.sqlite"));
  file.AddTable("Layer", 0x4, 12, ", CanvasId INTEGER");
  file.Run("INSERT INTO Layer(MainId, CanvasId) VALUES(3, 1);");
  DeclaredDocument doc;
  EXPECT_EQ(doc.canvas->NextIndex(), 1u);
  EXPECT_EQ(doc.canvas->NextIndex(), 2u);
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  doc.schemes->LoadSchemes(db);
  db.Close();
  EXPECT_EQ(doc.layer->NextIndex(), 13u);
  EXPECT_EQ(doc.canvas->NextIndex(), 3u);  // no stored row: the counter goes on
}

TEST(QVElementSchemeTest, LoadMergesStoredColumnsIntoTheDeclaredSchemes) {
  DBTestFolder folder;
  ElementFile file(folder.File("doc.sqlite"));
  file.AddTable("Layer", 0x4, 5, "");
  file.AddColumn("Layer", "CanvasId", 1, 0, 0x2, 2);
  file.AddColumn("Layer", "LayerName", 3);
  file.AddColumn("Layer", "layername", 3, 0, 0, 1);   // another column: letter case counts
  file.AddColumn("Layer", "BankId", 1, 0, 0x400, 2);  // a key the program does not declare
  file.AddColumn("Layer", "Tone", 2, 1, 0, 3, 0x4);
  file.AddTable("Ruler", 0, 9, "");
  file.AddColumn("Ruler", "CanvasId", 1, 0, 0x2, 2);
  file.AddColumn("Ruler", "LayerId", 1, 0, 0x4, 2);
  file.AddColumn("Ruler", "Guide", 1, 6, 0, 0, 0, "Ruler");
  file.AddColumn("Nowhere", "Lost", 1);  // no ElemScheme row: never read

  DeclaredDocument doc;
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  doc.schemes->LoadSchemes(db);
  db.Close();

  EXPECT_EQ(Labels(*doc.layer, false), (std::vector<std::string>{"CanvasId", "LayerName"}));
  EXPECT_EQ(Labels(*doc.layer, true), (std::vector<std::string>{"layername", "BankId", "Tone"}));
  EXPECT_EQ(doc.layer->GetOwnerFlags(), 0x3u | 0x400u);
  EXPECT_EQ(doc.layer->GetElementType(), 0x4u);
  auto tone = doc.layer->GetStoredParameter(2);
  EXPECT_EQ(tone->GetDataType(), 2);
  EXPECT_EQ(tone->GetFlag(), 1u);
  EXPECT_EQ(tone->GetLockType(), 3);
  EXPECT_EQ(tone->GetLockSpecified(), 0x4u);

  auto ruler = doc.schemes->Find(Q("Ruler"));
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(ruler->GetElementType(), 0u);
  EXPECT_EQ(ruler->GetMaxIndex(), 9u);
  EXPECT_EQ(ruler->GetOwnerFlags(), 0x6u);  // rebuilt from the key columns
  EXPECT_EQ(ruler->GetParameterCount(), 0u);
  EXPECT_EQ(Labels(*ruler, true), (std::vector<std::string>{"CanvasId", "LayerId", "Guide"}));
  EXPECT_EQ(Ascii(ruler->GetStoredParameter(2)->GetLinkTableName()), "Ruler");
  EXPECT_EQ(doc.schemes->Find(Q("Nowhere")), nullptr);
}

TEST(QVElementSchemeTest, SavingALoadedFileWritesItsSchemeRowsBackUnchanged) {
  DBTestFolder folder;
  ElementFile file(folder.File("doc.sqlite"));
  file.AddTable("Ruler", 0x800, 9, "");
  file.AddColumn("Ruler", "CanvasId", 1, 0, 0x2, 2);
  file.AddColumn("Ruler", "Guide", 1, 6, 0, 4, 0x10, "Ruler");
  file.AddColumn("Ruler", "Caption", 3, 0, 0, 0, 0, "");
  const std::string dump =
      "SELECT TableName, LabelName, DataType, Flag, OwnerType, LockType, LockSpecified, LinkTable FROM "
      "ParamScheme"
      " ORDER BY _QV_ID; SELECT TableName, ElemType, MaxIndex FROM ElemScheme ORDER BY _QV_ID;";
  const std::string before = file.Query(dump);

  auto schemes = QVElementSchemeArray::Create();
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  schemes->LoadSchemes(db);
  schemes->SaveSchemes(db);
  db.Close();
  EXPECT_EQ(file.Query(dump), before);
  EXPECT_NE(before.find("Ruler|Guide|1|6|0|4|16|Ruler"), std::string::npos);
}

TEST(QVElementSchemeTest, SavingANewDocumentWritesDeclaredSchemesAndLinkTargets) {
  DBTestFolder folder;
  const std::string path = folder.File("new.sqlite");
  DeclaredDocument doc;
  doc.layer->AddLinkParameter(Q("MaskOffscreen"), doc.offscreen, 1, 0);
  doc.layer->NextIndex();
  doc.layer->NextIndex();
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  doc.schemes->SaveSchemes(db);
  doc.schemes->SaveSchemes(db);  // a second save finds the rows instead of adding more
  db.Close();
  EXPECT_EQ(
      Testing::RunSQLiteShell(path, "SELECT TableName, ElemType, MaxIndex FROM ElemScheme ORDER BY _QV_ID;"),
      "Project|1|0\nCanvas|2|0\nLayer|4|2\nOffscreen|0|0\n");
  EXPECT_EQ(Testing::RunSQLiteShell(path,
                                    "SELECT LabelName, DataType, Flag, OwnerType, LockType, LinkTable"
                                    " FROM ParamScheme WHERE TableName = 'Layer' ORDER BY _QV_ID;"),
            "CanvasId|1|0|2|2|\nLayerName|3|0|0|0|\nMaskOffscreen|1|0|0|1|Offscreen\n");
}

TEST(QVElementSchemeTest, NamesFromTheFileThatAreNotPlainIdentifiersAreRefused) {
  struct Case {
    std::string table, label, link;
  };
  const Case cases[] = {
      {"Layer; DROP TABLE Canvas", "Value", ""},
      {"", "Value", ""},
      {"Ruler", "Va lue", ""},
      {"Ruler", "", ""},
      {"Ruler", "Value", "Canvas WHERE 1"},
  };
  for (const Case& c : cases) {
    DBTestFolder folder;
    ElementFile file(folder.File("doc.sqlite"));
    file.Run("INSERT INTO ElemScheme(TableName, ElemType, MaxIndex) VALUES('" + c.table + "', 0, 1);");
    file.Run("INSERT INTO ParamScheme(TableName, LabelName, DataType, LinkTable) VALUES('" + c.table +
             "', '" + c.label + "', 1, '" + c.link + "');");
    auto schemes = QVElementSchemeArray::Create();
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
    EXPECT_THROW(schemes->LoadSchemes(db), QVDBException) << c.table << "/" << c.label << "/" << c.link;
    db.Close();
  }
}

TEST(QVElementSchemeTest, StoredColumnsNamingTheRowIdentityAreNotTaken) {
  DBTestFolder folder;
  ElementFile file(folder.File("doc.sqlite"));
  file.AddTable("Ruler", 0, 1, "");
  for (const char* label : {"MainId", "mainid", "_QV_ID", "rowid", "Kept"}) file.AddColumn("Ruler", label, 1);
  auto schemes = QVElementSchemeArray::Create();
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  schemes->LoadSchemes(db);
  db.Close();
  EXPECT_EQ(Labels(*schemes->Find(Q("Ruler")), true), std::vector<std::string>{"Kept"});
}

TEST(QVElementSchemeTest, DeletionListMatchesIndexAndEveryKey) {
  auto schemes = QVElementSchemeArray::Create();
  auto scheme = schemes->FindOrCreate(Q("Offscreen"), 0);
  scheme->SetOwnerFlags(0x7);
  SElementOwnerKeys a{1, 2, 0, 0, 0};
  SElementOwnerKeys b{1, 3, 0, 0, 0};
  SElementOwnerKeys c{2, 2, 0, 0, 0};
  scheme->AddDeletion(5, a);
  scheme->AddDeletion(5, b);
  scheme->AddDeletion(6, c);
  scheme->AddDeletion(5, a);
  scheme->RemoveDeletion(5, SElementOwnerKeys{1, 2, 0, 0, 9});  // a key differs: nothing
  EXPECT_EQ(scheme->GetDeletions().size(), 4u);
  scheme->RemoveDeletion(5, a);  // only the first of the two equal entries
  EXPECT_EQ(scheme->GetDeletions().size(), 3u);
  schemes->ForgetDeletions(0x2, SElementOwnerKeys{1, 99, 0, 0, 0});  // canvas 1: its layers' rows go
  ASSERT_EQ(scheme->GetDeletions().size(), 1u);
  EXPECT_EQ(scheme->GetDeletions().front().index, 6u);
  scheme->AddDeletion(7, a);
  scheme->ForgetDeletions(0x1, a);  // no key kind: every entry goes
  EXPECT_TRUE(scheme->GetDeletions().empty());
}

class QVElementSchemeDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file.AddTable("Canvas", 0x2, 2, "");
    file.AddTable("Layer", 0x4, 3, ", CanvasId INTEGER");
    file.AddTable("Offscreen", 0, 9, ", CanvasId INTEGER, LayerId INTEGER");
    file.AddTable("CanvasNode", 0, 2, ", CanvasId INTEGER");
    file.Run(
        "INSERT INTO Canvas(MainId) VALUES(1), (2);"
        "INSERT INTO Layer(MainId, CanvasId) VALUES(1, 1), (2, 1), (3, 2);"
        "INSERT INTO Offscreen(MainId, CanvasId, LayerId) VALUES(1, 1, 1), (2, 1, 2), (3, 1, 2), (4, 2, 3),"
        " (5, 1, 0);"
        "INSERT INTO CanvasNode(MainId, CanvasId) VALUES(1, 1), (2, 2);");
    doc.canvasNode = doc.schemes->FindOrCreate(Q("CanvasNode"), 0);
    doc.canvasNode->SetOwnerFlags(0x1);
    db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
    doc.schemes->LoadSchemes(db);
  }

  std::string Rows(const std::string& table) {
    db.Close();
    std::string rows = file.Query("SELECT MainId FROM " + table + " ORDER BY MainId;");
    db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
    return rows;
  }

  struct Doc : DeclaredDocument {
    std::shared_ptr<QVElementScheme> canvasNode;
  };

  DBTestFolder folder;
  ElementFile file{folder.File("doc.sqlite")};
  Doc doc;
  QVDB db;
};

TEST_F(QVElementSchemeDeletionTest, RemovedLayerTakesItsRowAndTheRowsItOwns) {
  doc.layer->AddDeletion(2, SElementOwnerKeys{1, 2, 0, 0, 0});
  doc.schemes->SaveSchemes(db);
  doc.schemes->FlushDeletions(db, false);
  EXPECT_TRUE(doc.layer->GetDeletions().empty());
  EXPECT_EQ(Rows("Layer"), "1\n3\n");
  EXPECT_EQ(Rows("Offscreen"), "1\n4\n5\n");
  EXPECT_EQ(Rows("CanvasNode"), "1\n2\n");  // not owned by layers
  EXPECT_EQ(Rows("Canvas"), "1\n2\n");
}

TEST_F(QVElementSchemeDeletionTest, RemovedCanvasTakesRowsKeyedByCanvasAloneAndLayerlessRows) {
  doc.canvas->AddDeletion(1, SElementOwnerKeys{1, 0, 0, 0, 0});
  doc.schemes->FlushDeletions(db, false);
  EXPECT_EQ(Rows("Canvas"), "2\n");
  EXPECT_EQ(Rows("Layer"), "3\n");
  EXPECT_EQ(Rows("CanvasNode"), "1\n2\n");       // owner flags 1: not owned by canvases
  EXPECT_EQ(Rows("Offscreen"), "1\n2\n3\n4\n");  // only the row whose LayerId is 0
}

TEST_F(QVElementSchemeDeletionTest, KeepLeavesTheListForTheNextSave) {
  doc.layer->AddDeletion(3, SElementOwnerKeys{2, 3, 0, 0, 0});
  doc.schemes->FlushDeletions(db, true);
  EXPECT_EQ(doc.layer->GetDeletions().size(), 1u);
  EXPECT_EQ(Rows("Layer"), "1\n2\n");
  db.Close();
  file.Run("INSERT INTO Layer(MainId, CanvasId) VALUES(3, 2);");
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  doc.schemes->FlushDeletions(db, false);
  EXPECT_EQ(Rows("Layer"), "1\n2\n");
  EXPECT_TRUE(doc.layer->GetDeletions().empty());
}

TEST_F(QVElementSchemeDeletionTest, TablesWithoutKeyColumnsAreEmptiedOnlyForTheProject) {
  // A scheme read from a damaged file may name an owner kind that has no key column; a
  // deletion of that kind must not turn into a delete of every row.
  db.Close();
  file.AddTable("Odd", 0, 2, "");
  file.AddColumn("Odd", "Band", 1, 0, 0x100, 2);
  file.Run("INSERT INTO Odd(MainId) VALUES(1), (2);");
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  doc.schemes->LoadSchemes(db);
  ASSERT_EQ(doc.schemes->Find(Q("Odd"))->GetOwnerFlags(), 0x100u);
  doc.schemes->DeleteOwnedRows(db, 0x100, SElementOwnerKeys{});
  EXPECT_EQ(Rows("Odd"), "1\n2\n");
  doc.schemes->DeleteOwnedRows(db, 0x1, SElementOwnerKeys{});
  EXPECT_EQ(Rows("Canvas"), "");
  EXPECT_EQ(Rows("CanvasNode"), "");
  EXPECT_EQ(Rows("Layer"), "1\n2\n3\n");  // keyed by canvas: only rows under canvas 0 would go
}

}  // namespace
}  // namespace Quivane
