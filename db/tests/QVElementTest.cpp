#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElement.h"
#include "db/QVParameterScheme.h"
#include "db/QVUnknownData.h"
#include "db/tests/ElementTestDocument.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::DeclaredDocument;
using Testing::ElementFile;
using Testing::RunSQLiteShell;
using Testing::TestElement;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

std::string Ascii(const QVString& text) { return std::string(text.View().begin(), text.View().end()); }

// A document file with a project, canvas 1 and layers whose undeclared columns the tests add.
class QVElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file.AddTable("Project", 0x1, 1, "");
    file.AddTable("Canvas", 0x2, 1, "");
    file.AddTable("Layer", 0x4, 5, ", CanvasId INTEGER, LayerName TEXT");
    file.AddTable("Offscreen", 0, 9, ", CanvasId INTEGER, LayerId INTEGER");
    file.AddColumn("Offscreen", "CanvasId", 1, 0, 0x2, 2);
    file.AddColumn("Offscreen", "LayerId", 1, 0, 0x4, 2);
  }

  // Adds an undeclared column to "Layer" (its scheme row and its table column).
  void AddLayerColumn(const std::string& label, int dataType, uint32_t flag = 0, int lockType = 0,
                      uint32_t lockSpecified = 0, const std::string& link = "") {
    static const char* const kTypes[] = {"",     "INTEGER", "REAL",    "TEXT",
                                         "BLOB", "INTEGER", "INTEGER", "INTEGER"};
    file.AddColumn("Layer", label, dataType, flag, 0, lockType, lockSpecified, link);
    file.Run("ALTER TABLE Layer ADD COLUMN " + label + " " + kTypes[dataType] + ";");
  }

  void Open(QVDB& database, const std::string& path) {
    database.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  }

  void OpenAndLoadSchemes() {
    Open(db, file.Path());
    doc.schemes->LoadSchemes(db);
    project = TestElement::Create(doc.project, nullptr, 1);
    canvas = TestElement::Create(doc.canvas, project, 1);
  }

  // The calling order of an element kind: select, construct, queue the declared receives, load.
  std::shared_ptr<TestElement> LoadLayer(int32_t index) {
    QVDBTable table;
    table.Bind(db, Q("Layer"));
    QVDBTableRow row;
    if (!SelectElementRow(table, row, doc.layer, index, canvas.get())) return nullptr;
    auto layer = TestElement::Create(doc.layer, canvas, index);
    row.Recv(Q("LayerName"), QVDBRecvVariant(&layerName));
    layer->LoadColumns(db, table, row, false);
    return layer;
  }

  // The calling order of a save: select or insert, queue the declared sends, write.
  void SaveLayer(QVDB& target, QVElement& layer, bool fullRewrite) {
    QVDBTable table;
    table.Bind(target, Q("Layer"));
    QVDBTableRow row;
    bool isNew = false;
    layer.SetRowCondition(table, row, isNew);
    row.Send(Q("LayerName"), QVDBVariant(&layerName));
    layer.WriteParameters(target, table, row, isNew || fullRewrite);
  }

  std::string SaveIntoNewFile(QVElement& layer) {
    const std::string path = folder.File("saved.sqlite");
    QVDB target;
    Open(target, path);
    SaveLayer(target, layer, false);
    target.Close();
    return path;
  }

  DBTestFolder folder;
  ElementFile file{folder.File("doc.sqlite")};
  DeclaredDocument doc;
  QVDB db;
  std::shared_ptr<TestElement> project, canvas;
  QVString layerName;
};

TEST_F(QVElementTest, UndeclaredValuesAreKeptAndWrittenIntoANewRowUnderTheirNameAndType) {
  AddLayerColumn("Tone", 2);
  AddLayerColumn("Memo", 3);
  AddLayerColumn("Pixels", 4);
  AddLayerColumn("Count", 1, 0x1);  // not written back
  AddLayerColumn("Gone", 1);        // NULL in the row
  file.Run(
      "INSERT INTO Layer(MainId, CanvasId, LayerName, Tone, Memo, Pixels, Count, Gone)"
      " VALUES(2, 1, 'Ink', 0.5, 'note', x'00FF10', 7, NULL);");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(Ascii(layerName), "Ink");

  std::vector<std::string> labels;
  for (const auto& entry : layer->GetUnknownData())
    labels.push_back(Ascii(entry->GetParameter()->GetLabelName()));
  EXPECT_EQ(labels, (std::vector<std::string>{"Tone", "Memo", "Pixels", "Count"}));
  auto entry = layer->GetUnknownData().begin();
  EXPECT_EQ(std::get<double>((*entry++)->GetValue()), 0.5);
  EXPECT_EQ(Ascii(std::get<QVString>((*entry++)->GetValue())), "note");
  EXPECT_EQ(std::get<QVData>((*entry++)->GetValue()).GetSize(), 3);
  EXPECT_EQ(std::get<int64_t>((*entry)->GetValue()), 7);
  EXPECT_EQ(layer->lockCount + canvas->lockCount + project->lockCount, 0);

  const std::string saved = SaveIntoNewFile(*layer);
  EXPECT_EQ(RunSQLiteShell(saved,
                           "SELECT MainId, CanvasId, LayerName, Tone, typeof(Tone), Memo, hex(Pixels),"
                           " typeof(Pixels) FROM Layer;"),
            "2|1|Ink|0.5|real|note|00FF10|blob\n");
  EXPECT_EQ(RunSQLiteShell(
                saved, "SELECT count(*) FROM pragma_table_info('Layer') WHERE name IN ('Count', 'Gone');"),
            "0\n");
}

TEST_F(QVElementTest, UnknownValuesGoOnlyIntoNewOrFullyRewrittenRows) {
  AddLayerColumn("Memo", 3);
  file.Run("INSERT INTO Layer(MainId, CanvasId, LayerName, Memo) VALUES(2, 1, 'Ink', 'note');");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  ASSERT_NE(layer, nullptr);
  db.Close();
  file.Run("UPDATE Layer SET Memo = 'edited elsewhere';");
  Open(db, file.Path());
  layerName = Q("Renamed");
  SaveLayer(db, *layer, false);
  db.Close();
  EXPECT_EQ(file.Query("SELECT LayerName, Memo FROM Layer;"), "Renamed|edited elsewhere\n");
  Open(db, file.Path());
  SaveLayer(db, *layer, true);
  db.Close();
  EXPECT_EQ(file.Query("SELECT count(*), LayerName, Memo FROM Layer;"), "1|Renamed|note\n");
}

TEST_F(QVElementTest, ANewElementTakesTheIndexAfterTheStoredMaximumAndInsertsItsKeys) {
  OpenAndLoadSchemes();
  auto layer = TestElement::Create(doc.layer, canvas, 0);
  EXPECT_EQ(layer->GetIndex(), 6);
  layerName = Q("Fresh");
  SaveLayer(db, *layer, false);
  db.Close();
  EXPECT_EQ(file.Query("SELECT MainId, CanvasId, LayerName FROM Layer;"), "6|1|Fresh\n");
}

// The row id an element remembers from its last load or save is only a shortcut: whatever
// happened to the rows since, the element writes the one row its index and owner keys pick.
TEST_F(QVElementTest, ASavedElementFindsItsRowWhereverTheRowsWentSince) {
  file.Run(
      "INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(1, 1, 'one'), (2, 1, 'two'), (3, 1, 'three');");
  OpenAndLoadSchemes();
  auto two = LoadLayer(2);  // at row id 2
  ASSERT_TRUE(two);
  db.Close();

  // Another file whose row id 2 holds another element's row.
  const std::string other = folder.File("other.sqlite");
  ElementFile(other).AddTable("Layer", 0x4, 9, ", CanvasId INTEGER, LayerName TEXT");
  ASSERT_EQ(
      RunSQLiteShell(other, "INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(7, 1, 'a'), (9, 1, 'b');"),
      "");
  layerName = Q("two*");
  QVDB target;
  Open(target, other);
  SaveLayer(target, *two, false);
  target.Close();
  EXPECT_EQ(RunSQLiteShell(other, "SELECT _QV_ID, MainId, LayerName FROM Layer;"),
            "1|7|a\n2|9|b\n3|2|two*\n");

  // Its row moved to another row id; then its row deleted; then a row of another canvas
  // standing at the row id it knows; then a second row with its keys.
  const std::pair<const char*, const char*> kCases[] = {
      {"DELETE FROM Layer WHERE MainId = 2; INSERT INTO Layer(_QV_ID, MainId, CanvasId, LayerName) "
       "VALUES(8, 2, 1, 'moved');",
       "1|1|1|one\n3|3|1|three\n8|2|1|two*\n"},
      {"DELETE FROM Layer WHERE MainId = 2;", "1|1|1|one\n3|3|1|three\n9|2|1|two*\n"},
      {"UPDATE Layer SET CanvasId = 5 WHERE _QV_ID = 9;",
       "1|1|1|one\n3|3|1|three\n9|2|5|two*\n10|2|1|two*\n"},
      // A copy of its row put before it: the row it knows is still its own, and is kept.
      {"INSERT INTO Layer(_QV_ID, MainId, CanvasId, LayerName) VALUES(2, 2, 1, 'copy');",
       "1|1|1|one\n2|2|1|copy\n3|3|1|three\n9|2|5|two*\n10|2|1|two*\n"},
  };
  for (const auto& [change, rows] : kCases) {
    SCOPED_TRACE(change);
    file.Run(change);
    Open(db, file.Path());
    SaveLayer(db, *two, false);
    db.Close();
    EXPECT_EQ(file.Query("SELECT _QV_ID, MainId, CanvasId, LayerName FROM Layer ORDER BY _QV_ID;"), rows);
  }
}

// Rows are tried first at the row after the one found last, the order a tree is written in;
// whatever stands there, the row read is the one the index and the owner keys pick.
TEST_F(QVElementTest, RowsReadThroughOneHandleAreTheirOwnWhateverOrderTheyStandIn) {
  file.Run(
      "INSERT INTO Layer(_QV_ID, MainId, CanvasId, LayerName) VALUES(1, 1, 1, 'one'), (2, 2, 7, 'other "
      "canvas'),"
      " (3, 2, 1, 'two'), (4, 3, 1, 'three'), (6, 4, 1, 'four');");
  OpenAndLoadSchemes();
  QVDBTable table;
  table.Bind(db, Q("Layer"));
  struct Case {
    int32_t index;
    int32_t rowId;  // 0: none
  };
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 4}, Case{4, 6}, Case{1, 1}, Case{3, 4}, Case{5, 0},
                       Case{2, 3}, Case{4, 6}}) {
    QVDBTableRow row;
    const bool found = SelectElementRow(table, row, doc.layer, c.index, canvas.get());
    EXPECT_EQ(found, c.rowId != 0) << c.index;
    if (found) EXPECT_EQ(row.GetRowId(), c.rowId) << c.index;
  }
}

// Writing finds every row by "MainId" first, so the store indexes the column in the tables it
// writes. Files without the index, as every older file is, read as before and are not changed
// by reading; the tables and their columns stay what other readers know.
TEST_F(QVElementTest, WritingIndexesMainIdAndLeavesTablesAndColumnsAsTheyWere) {
  file.Run("INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(1, 1, 'one'), (2, 1, 'two');");
  const std::string kIndexes = "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY name;";
  const std::string kSchema =
      "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p"
      " WHERE m.type = 'table' ORDER BY m.name, p.cid;";
  const std::string schema = file.Query(kSchema);
  OpenAndLoadSchemes();
  auto two = LoadLayer(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(Ascii(layerName), "two");
  db.Close();
  EXPECT_EQ(file.Query(kIndexes), "");

  // Two sessions writing: the first makes the index, the second finds it.
  for (const char* name : {"two*", "two**"}) {
    Open(db, file.Path());
    layerName = Q(name);
    SaveLayer(db, *two, false);
    auto fresh = TestElement::Create(doc.layer, canvas, 0);
    SaveLayer(db, *fresh, false);
    db.Close();
  }
  EXPECT_EQ(file.Query(kIndexes), "_QV_INDEX_Layer_MainId|Layer\n");
  EXPECT_EQ(file.Query(kSchema), schema);
  EXPECT_EQ(file.Query("SELECT MainId, LayerName FROM Layer ORDER BY _QV_ID;"),
            "1|one\n2|two**\n6|two*\n7|two**\n");
  const std::string plan = file.Query("EXPLAIN QUERY PLAN SELECT _QV_ID FROM Layer WHERE MainId = 2;");
  EXPECT_NE(plan.find("_QV_INDEX_Layer_MainId"), std::string::npos) << plan;

  // A new file gets it once the column exists, from its second row on.
  auto first = TestElement::Create(doc.layer, canvas, 0);
  auto second = TestElement::Create(doc.layer, canvas, 0);
  const std::string saved = folder.File("saved.sqlite");
  QVDB target;
  Open(target, saved);
  SaveLayer(target, *first, false);
  SaveLayer(target, *second, false);
  target.Close();
  EXPECT_EQ(RunSQLiteShell(saved, kIndexes), "_QV_INDEX_Layer_MainId|Layer\n");
  EXPECT_EQ(RunSQLiteShell(saved, "SELECT name FROM pragma_table_info('Layer') ORDER BY cid;"),
            "_QV_ID\nMainId\nCanvasId\nLayerName\n");
}

// The index only speeds lookups up: a file that holds something else under its name is
// written and read as without it.
TEST_F(QVElementTest, AnIndexNameTakenInTheFileLeavesTheLookupsToTheTable) {
  file.Run(
      "CREATE TABLE _QV_INDEX_Layer_MainId(x); INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(2, 1, "
      "'two');");
  OpenAndLoadSchemes();
  auto two = LoadLayer(2);
  ASSERT_NE(two, nullptr);
  layerName = Q("renamed");
  SaveLayer(db, *two, false);
  auto fresh = TestElement::Create(doc.layer, canvas, 0);
  SaveLayer(db, *fresh, false);
  db.Close();
  EXPECT_EQ(file.Query("SELECT MainId, LayerName FROM Layer ORDER BY _QV_ID;"), "2|renamed\n6|renamed\n");
  EXPECT_EQ(file.Query("SELECT type FROM sqlite_master WHERE name = '_QV_INDEX_Layer_MainId';"), "table\n");
}

TEST(QVElementLockTest, UndeclaredColumnsLockTheOwnersTheirRuleNames) {
  struct Case {
    int lockType;
    uint32_t specified;
    const char* value;
    int projectLocks, canvasLocks, layerLocks;
  };
  const Case cases[] = {
      {1, 0, "5", 0, 1, 0},     // the owner's kind: the canvas, not the layer
      {2, 0, "5", 1, 1, 1},     // every element of the chain with a kind
      {3, 0x4, "5", 0, 0, 1},   // the kinds named
      {4, 0x1, "5", 1, 1, 0},   // the owner's kind and the kinds named
      {2, 0, "NULL", 0, 0, 0},  // no value, no lock
  };
  for (const Case& c : cases) {
    DBTestFolder folder;
    ElementFile file(folder.File("doc.sqlite"));
    file.AddTable("Layer", 0x4, 5, ", CanvasId INTEGER, Guard INTEGER");
    file.AddColumn("Layer", "Guard", 1, 0, 0, c.lockType, c.specified);
    file.Run(std::string("INSERT INTO Layer(MainId, CanvasId, Guard) VALUES(2, 1, ") + c.value + ");");
    DeclaredDocument doc;
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
    doc.schemes->LoadSchemes(db);
    auto project = TestElement::Create(doc.project, nullptr, 1);
    auto canvas = TestElement::Create(doc.canvas, project, 1);
    QVDBTable table;
    table.Bind(db, Q("Layer"));
    QVDBTableRow row;
    ASSERT_TRUE(SelectElementRow(table, row, doc.layer, 2, canvas.get()));
    auto layer = TestElement::Create(doc.layer, canvas, 2);
    layer->LoadColumns(db, table, row, false);
    EXPECT_EQ(project->lockCount, c.projectLocks) << c.lockType;
    EXPECT_EQ(canvas->lockCount, c.canvasLocks) << c.lockType;
    EXPECT_EQ(layer->lockCount, c.layerLocks) << c.lockType;
    EXPECT_EQ(layer->GetUnknownData().size(), std::string(c.value) == "NULL" ? 0u : 1u);
    db.Close();
  }
}

TEST(QVElementLockTest, OwnerLockOfARowUnderAnOwnerWithoutKindLocksTheProject) {
  DBTestFolder folder;
  ElementFile file(folder.File("doc.sqlite"));
  file.AddTable("Sticker", 0, 3, ", Guard INTEGER");
  file.AddColumn("Sticker", "Guard", 1, 0, 0, 1);
  file.Run("INSERT INTO Sticker(MainId, Guard) VALUES(3, 1);");
  DeclaredDocument doc;
  auto folderScheme = doc.schemes->FindOrCreate(Q("Shelf"), 0);
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), false);
  doc.schemes->LoadSchemes(db);
  auto project = TestElement::Create(doc.project, nullptr, 1);
  auto shelf = TestElement::Create(folderScheme, project, 1);
  auto stickerScheme = doc.schemes->Find(Q("Sticker"));
  QVDBTable table;
  table.Bind(db, Q("Sticker"));
  QVDBTableRow row;
  ASSERT_TRUE(SelectElementRow(table, row, stickerScheme, 3, shelf.get()));
  auto sticker = TestElement::Create(stickerScheme, shelf, 3);
  sticker->LoadColumns(db, table, row, false);
  EXPECT_EQ(project->lockCount, 1);
  EXPECT_EQ(shelf->lockCount + sticker->lockCount, 0);
  db.Close();
}

TEST_F(QVElementTest, LinkedChildRowsAreLoadedAndWrittenBackWithTheirOwnColumns) {
  AddLayerColumn("MaskRef", 1, 0x4, 0, 0, "Offscreen");
  file.AddColumn("Offscreen", "Depth", 1);
  file.AddColumn("Offscreen", "Pixels", 4);
  file.Run(
      "ALTER TABLE Offscreen ADD COLUMN Depth INTEGER; ALTER TABLE Offscreen ADD COLUMN Pixels BLOB;"
      "INSERT INTO Offscreen(MainId, CanvasId, LayerId, Depth, Pixels) VALUES(4, 1, 2, 8, x'0102'),"
      " (4, 1, 3, 16, x'03');"
      "INSERT INTO Layer(MainId, CanvasId, LayerName, MaskRef) VALUES(2, 1, 'Ink', 4), (3, 1, 'Zero', 0),"
      " (4, 1, 'Dangling', 77);");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  ASSERT_EQ(layer->GetUnknownData().size(), 1u);
  const auto& child = layer->GetUnknownData().front()->GetChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetIndex(), 4);
  EXPECT_EQ(child->GetModel(), layer);  // the layer has a kind: it owns the child
  std::vector<std::string> childColumns;
  for (const auto& entry : child->GetUnknownData()) {
    childColumns.push_back(Ascii(entry->GetParameter()->GetLabelName()));
  }
  EXPECT_EQ(childColumns, (std::vector<std::string>{"Depth", "Pixels", "CanvasId", "LayerId"}));
  const std::string saved = SaveIntoNewFile(*layer);
  EXPECT_EQ(RunSQLiteShell(saved, "SELECT MainId, CanvasId, LayerId, Depth, hex(Pixels) FROM Offscreen;"),
            "4|1|2|8|0102\n");
  EXPECT_EQ(RunSQLiteShell(saved, "SELECT MainId, LayerName, MaskRef FROM Layer;"), "2|Ink|4\n");
  for (int32_t index : {3, 4}) {
    auto other = LoadLayer(index);
    ASSERT_EQ(other->GetUnknownData().size(), 1u) << index;
    EXPECT_EQ(other->GetUnknownData().front()->GetChild(), nullptr) << index;
  }
}

TEST_F(QVElementTest, SelfLinksLoadAndWriteTheirChildInTheSameTable) {
  AddLayerColumn("Next", 1, 0x6);
  file.Run(
      "INSERT INTO Layer(MainId, CanvasId, LayerName, Next) VALUES(2, 1, 'Top', 3), (3, 1, 'Below', NULL);");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  ASSERT_EQ(layer->GetUnknownData().size(), 1u);
  const auto& child = layer->GetUnknownData().front()->GetChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetIndex(), 3);
  EXPECT_EQ(child->GetScheme(), doc.layer);
  const std::string saved = SaveIntoNewFile(*layer);
  EXPECT_EQ(
      RunSQLiteShell(saved, "SELECT MainId, CanvasId, LayerName, quote(Next) FROM Layer ORDER BY MainId;"),
      "2|1|Top|3\n3|1|Below|NULL\n");
}

TEST_F(QVElementTest, LinksThatLeadBackToARowBeingLoadedAreRefused) {
  AddLayerColumn("Next", 1, 0x6);
  struct Case {
    const char* rows;
  };
  const Case cases[] = {
      {"(2, 1, 'Self', 2)"},
      {"(2, 1, 'A', 3), (3, 1, 'B', 2)"},
      {"(2, 1, 'A', 3), (3, 1, 'B', 4), (4, 1, 'C', 3)"},
  };
  for (const Case& c : cases) {
    file.Run(std::string("DELETE FROM Layer; INSERT INTO Layer(MainId, CanvasId, LayerName, Next) VALUES") +
             c.rows + ";");
    doc = DeclaredDocument();
    OpenAndLoadSchemes();
    try {
      LoadLayer(2);
      ADD_FAILURE() << c.rows;
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1) << c.rows;
    }
    db.Close();
  }
}

TEST_F(QVElementTest, ARowLinkedTwiceIsLoadedOnceAndShared) {
  AddLayerColumn("Front", 1, 0x4, 0, 0, "Offscreen");
  AddLayerColumn("Back", 1, 0x4, 0, 0, "Offscreen");
  file.Run(
      "INSERT INTO Offscreen(MainId, CanvasId, LayerId) VALUES(4, 1, 2);"
      "INSERT INTO Layer(MainId, CanvasId, LayerName, Front, Back) VALUES(2, 1, 'Ink', 4, 4);");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  ASSERT_EQ(layer->GetUnknownData().size(), 2u);
  const auto& front = layer->GetUnknownData().front()->GetChild();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front, layer->GetUnknownData().back()->GetChild());
  const std::string saved = SaveIntoNewFile(*layer);
  EXPECT_EQ(RunSQLiteShell(saved, "SELECT MainId, LayerId FROM Offscreen;"), "4|2\n");
}

TEST_F(QVElementTest, MalformedColumnDescriptionsFailWithCodeOne) {
  struct Case {
    int dataType;
    uint32_t flag;
    const char* link;
  };
  const Case cases[] = {{7, 0, ""}, {0, 0, ""}, {1, 0x4, "Missing"}};
  for (const Case& c : cases) {
    DBTestFolder caseFolder;
    ElementFile caseFile(caseFolder.File("doc.sqlite"));
    caseFile.AddTable("Layer", 0x4, 5, ", CanvasId INTEGER, Odd INTEGER");
    caseFile.AddColumn("Layer", "Odd", c.dataType, c.flag, 0, 0, 0, c.link);
    caseFile.Run("INSERT INTO Layer(MainId, CanvasId, Odd) VALUES(2, 1, 3);");
    DeclaredDocument caseDoc;
    QVDB caseDb;
    caseDb.Open(QVDB::kSQLiteDriverTag, Q(caseFile.Path()), false);
    caseDoc.schemes->LoadSchemes(caseDb);
    auto canvasElement = TestElement::Create(caseDoc.canvas, nullptr, 1);
    QVDBTable table;
    table.Bind(caseDb, Q("Layer"));
    QVDBTableRow row;
    ASSERT_TRUE(SelectElementRow(table, row, caseDoc.layer, 2, canvasElement.get()));
    auto layer = TestElement::Create(caseDoc.layer, canvasElement, 2);
    try {
      layer->LoadColumns(caseDb, table, row, false);
      ADD_FAILURE() << c.dataType << " " << c.link;
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1) << c.dataType << " " << c.link;
    }
    caseDb.Close();
  }
}

TEST_F(QVElementTest, CopiesShareLinkedChildrenAndCopyValues) {
  AddLayerColumn("MaskRef", 1, 0x4, 0, 0, "Offscreen");
  AddLayerColumn("Memo", 3);
  file.Run(
      "INSERT INTO Offscreen(MainId, CanvasId, LayerId) VALUES(4, 1, 2);"
      "INSERT INTO Layer(MainId, CanvasId, LayerName, MaskRef, Memo) VALUES(2, 1, 'Ink', 4, 'note');");
  OpenAndLoadSchemes();
  auto layer = LoadLayer(2);
  auto copy = TestElement::Create(doc.layer, canvas, 0);
  copy->CopyUnknownData(*layer);
  ASSERT_EQ(copy->GetUnknownData().size(), 2u);
  EXPECT_NE(copy->GetUnknownData().front(), layer->GetUnknownData().front());
  EXPECT_EQ(copy->GetUnknownData().front()->GetChild(), layer->GetUnknownData().front()->GetChild());
  EXPECT_EQ(Ascii(std::get<QVString>(copy->GetUnknownData().back()->GetValue())), "note");
  SaveLayer(db, *copy, false);
  db.Close();
  EXPECT_EQ(file.Query("SELECT MainId, MaskRef, Memo FROM Layer ORDER BY MainId;"), "2|4|note\n6|4|note\n");
  EXPECT_EQ(file.Query("SELECT count(*) FROM Offscreen;"), "1\n");  // the shared child's row exists
}

TEST(QVElementKeysTest, OwnerKeysComeFromTheChainOuterElementsLast) {
  DeclaredDocument doc;
  auto bank = doc.schemes->FindOrCreate(Q("Bank"), 0x400);
  auto item = doc.schemes->FindOrCreate(Q("Item"), 0x800);
  auto project = TestElement::Create(doc.project, nullptr, 1);
  auto canvas = TestElement::Create(doc.canvas, project, 7);
  auto layer = TestElement::Create(doc.layer, canvas, 9);
  auto innerLayer = TestElement::Create(doc.layer, layer, 11);
  auto bankElement = TestElement::Create(bank, innerLayer, 3);
  auto itemElement = TestElement::Create(item, bankElement, 4);
  auto offscreen = TestElement::Create(doc.offscreen, itemElement, 5);

  SElementOwnerKeys keys;
  QVElement::CollectOwnerKeys(offscreen.get(), keys);
  EXPECT_EQ(keys, (SElementOwnerKeys{7, 9, 3, 4, 0}));  // the outer layer overwrites the inner one
  QVElement::CollectOwnerKeys(nullptr, keys);
  EXPECT_EQ(keys, SElementOwnerKeys{});

  offscreen->RecordDeletion();
  ASSERT_EQ(doc.offscreen->GetDeletions().size(), 1u);
  EXPECT_EQ(doc.offscreen->GetDeletions().front().index, 5u);
  EXPECT_EQ(doc.offscreen->GetDeletions().front().keys, (SElementOwnerKeys{7, 9, 3, 4, 0}));
  offscreen->CancelDeletion();
  EXPECT_TRUE(doc.offscreen->GetDeletions().empty());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST(QVElementMoveTest, AnElementMovedIntoAnotherSchemeTakesAFreshIndex) {
  Testing::DeclaredDocument doc;
  const auto canvas = Testing::TestElement::Create(doc.canvas, nullptr, 1);
  const auto first = Testing::TestElement::Create(doc.layer, canvas, 0);
  const auto second = Testing::TestElement::Create(doc.layer, canvas, 0);
  const auto image = Testing::TestElement::Create(doc.offscreen, first, 0);
  const auto loose = Testing::TestElement::Create(doc.layer, nullptr, 0);
  const int32_t index = image->GetIndex();
  image->MoveInto(doc.offscreen, second);
  EXPECT_EQ(image->GetModel(), second);
  EXPECT_EQ(image->GetIndex(), index);
  loose->MoveInto(doc.offscreen, second);
  EXPECT_EQ(loose->GetScheme(), doc.offscreen);
  EXPECT_EQ(loose->GetIndex(), index + 1);
}

}  // namespace
}  // namespace Quivane
