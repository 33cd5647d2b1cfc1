// Documents come from outside: a file may hold views, triggers and schema tricks meant to
// hang the program, run code or destroy what a save writes, or a journal a killed save
// left behind. Each file here is made by the sqlite3 program or plain SQLite calls.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVDBSQLite.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/ElementTestDocument.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::DeclaredDocument;
using Testing::ElementFile;
using Testing::RunSQLiteShell;
using Testing::TestElement;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

bool HasReason(const QVDBException& e, const char* words) { return std::strstr(e.what(), words) != nullptr; }

// A query that never ends, as a file may store one in a view.
constexpr const char* kEndlessSelect =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS TableName, 1 AS ElemType,"
    " 1 AS MaxIndex FROM n";

class QVDBHostileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file.AddTable("Project", 0x1, 1, "");
    file.AddTable("Canvas", 0x2, 1, "");
    file.AddTable("Layer", 0x4, 2, ", CanvasId INTEGER, LayerName TEXT");
    file.Run("INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(1, 1, 'ink'), (2, 1, 'paper');");
  }

  // A document save: load the schemes, rename layer 1, add a layer, write the schemes back.
  static void SaveDocument(const std::string& path) {
    DeclaredDocument declared;
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    declared.schemes->LoadSchemes(db);
    auto canvas = TestElement::Create(declared.canvas, nullptr, 1);
    SaveLayer(db, TestElement::Create(declared.layer, canvas, 1), u"renamed");
    SaveLayer(db, TestElement::Create(declared.layer, canvas, 0), u"added");
    declared.schemes->SaveSchemes(db);
    EXPECT_EQ(db.Close(), 1);
  }

  static void SaveLayer(QVDB& db, const std::shared_ptr<TestElement>& layer, const char16_t* name) {
    QVDBTable table;
    table.Bind(db, Q("Layer"));
    QVDBTableRow row;
    bool isNew = false;
    layer->SetRowCondition(table, row, isNew);
    const QVString layerName(name);
    row.Send(Q("LayerName"), QVDBVariant(&layerName));
    layer->WriteParameters(db, table, row, isNew);
  }

  DBTestFolder folder;
  ElementFile file{folder.File("page.vqd")};
  DeclaredDocument doc;
};

TEST_F(QVDBHostileFileTest, OnlyATableIsReadUnderATableName) {
  struct SCase {
    const char* what;
    std::string sql;
  };
  const SCase cases[] = {
      {"an endless view as the scheme table",
       std::string("DROP TABLE ElemScheme; CREATE VIEW ElemScheme AS ") + kEndlessSelect + ";"},
      {"a view named in other letter case",
       "DROP TABLE ElemScheme; CREATE VIEW elemSCHEME AS SELECT 'Layer' AS TableName, 4 AS ElemType, 1 AS "
       "MaxIndex;"},
      {"an index under the name of the column table",
       "DROP TABLE ParamScheme; CREATE INDEX ParamScheme ON ElemScheme(TableName);"},
      {"a virtual table", "DROP TABLE ElemScheme; CREATE VIRTUAL TABLE ElemScheme USING fts5(TableName);"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    DBTestFolder caseFolder;
    ElementFile hostile(caseFolder.File("page.vqd"));
    hostile.Run(c.sql);
    DeclaredDocument declared;
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(hostile.Path()), false);
    try {
      declared.schemes->LoadSchemes(db);
      ADD_FAILURE() << "loaded";
    } catch (const QVDBException& e) {
      EXPECT_TRUE(HasReason(e, "other than a table")) << e.what();
    }
  }
  // The element tables a scheme names are bound the same way.
  file.Run("DROP TABLE Canvas; CREATE VIEW Canvas AS SELECT 1 AS MainId;");
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), true);
  doc.schemes->LoadSchemes(db);
  QVDBTable canvases;
  EXPECT_THROW(canvases.Bind(db, Q("Canvas")), QVDBException);
  EXPECT_FALSE(canvases.IsBound());
}

TEST_F(QVDBHostileFileTest, AStatementThatRunsAwayIsInterrupted) {
  // A view is still read where the caller asks for one: a joined table may be a view.
  file.Run(std::string("CREATE VIEW Endless AS ") + kEndlessSelect + ";");
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(file.Path()), true);
  QVDBTable endless;
  db.OpenJoinedTable(endless, Q("Endless"), {});
  try {
    endless.Count();
    FAIL() << "counted an endless view";
  } catch (const QVDBException& e) {
    EXPECT_TRUE(HasReason(e, "instruction budget")) << e.what();
  }
  // The connection goes on serving ordinary statements.
  QVDBTable layers;
  db.CreateTable(layers, Q("Layer"));
  EXPECT_EQ(layers.Count(), 2);
}

TEST_F(QVDBHostileFileTest, TriggersStoredInTheFileDoNotRunWhenTheProgramSaves) {
  struct SCase {
    const char* what;
    const char* sql;
  };
  const SCase cases[] = {
      {"deletes every layer on update",
       "CREATE TRIGGER Wipe AFTER UPDATE ON Layer BEGIN DELETE FROM Layer; END;"},
      {"deletes the other layers on insert",
       "CREATE TRIGGER WipeOthers AFTER INSERT ON Layer BEGIN DELETE FROM Layer WHERE _QV_ID <> NEW._QV_ID; "
       "END;"},
      {"grows the file on every scheme update",
       "CREATE TRIGGER Grow AFTER UPDATE ON ElemScheme BEGIN INSERT INTO Junk VALUES(zeroblob(8000000)); "
       "END;"},
      {"undoes a rename",
       "CREATE TRIGGER Undo AFTER UPDATE OF LayerName ON Layer BEGIN UPDATE Layer SET"
       " LayerName = OLD.LayerName WHERE _QV_ID = NEW._QV_ID; END;"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    DBTestFolder caseFolder;
    ElementFile document(caseFolder.File("page.vqd"));
    document.AddTable("Layer", 0x4, 2, ", CanvasId INTEGER, LayerName TEXT");
    document.Run(
        "INSERT INTO Layer(MainId, CanvasId, LayerName) VALUES(1, 1, 'ink'), (2, 1, 'paper');"
        "CREATE TABLE Junk(b BLOB);");
    document.Run(c.sql);
    SaveDocument(document.Path());
    EXPECT_EQ(document.Query("SELECT MainId, LayerName FROM Layer ORDER BY MainId;"),
              "1|renamed\n2|paper\n3|added\n");
    EXPECT_EQ(document.Query("SELECT count(*) FROM Junk;"), "0\n");
    EXPECT_LT(std::filesystem::file_size(document.Path()), 1u << 20);
  }
}

// Counts its calls: a function with a side effect, as an application may register one.
void Tally(sqlite3_context* context, int, sqlite3_value**) {
  ++*static_cast<int*>(sqlite3_user_data(context));
  sqlite3_result_int(context, 1);
}

TEST_F(QVDBHostileFileTest, TheFilesSchemaCannotCallFunctionsNorBeWrittenByStatements) {
  file.Run("CREATE VIEW Tallied AS SELECT Tally() AS n FROM Layer;");
  QVDBSQLite driver;
  driver.Open(Q(file.Path()), false);
  int calls = 0;
  ASSERT_EQ(sqlite3_create_function(driver.GetConnection(), "Tally", 0, SQLITE_UTF8, &calls, &Tally, nullptr,
                                    nullptr),
            SQLITE_OK);
  EXPECT_EQ(driver.QueryInteger(Q("SELECT n FROM Tallied;"), nullptr), -1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(driver.QueryInteger(Q("SELECT Tally();"), nullptr), 1);  // called directly it runs
  EXPECT_EQ(calls, 1);

  // Writing the schema table would let a statement redefine a table under the layer's data.
  driver.Execute(Q("PRAGMA writable_schema = ON;"), nullptr);
  EXPECT_THROW(
      driver.Execute(Q("UPDATE sqlite_master SET sql = 'CREATE TABLE Layer(x)' WHERE name = 'Layer';"),
                     nullptr),
      QVDBException);
  EXPECT_THROW(driver.Execute(Q("DELETE FROM sqlite_master WHERE name = 'Canvas';"), nullptr), QVDBException);
  driver.Close();
  EXPECT_EQ(RunSQLiteShell(file.Path(),
                           "PRAGMA integrity_check; SELECT sql FROM sqlite_master WHERE name IN "
                           "('Layer', 'Canvas') ORDER BY name;"),
            "ok\nCREATE TABLE Canvas(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, MainId INTEGER)\n"
            "CREATE TABLE Layer(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, MainId INTEGER, CanvasId INTEGER, "
            "LayerName TEXT)\n");
}

// A save killed in the middle: a child process changes every row of "Strokes" in one
// transaction, with a cache so small that changed pages reach the file, and is killed
// before it commits. The rollback journal stays behind, hot.
class QVDBHotJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunSQLiteShell(path,
                             "PRAGMA journal_mode = DELETE; CREATE TABLE Strokes(_QV_ID INTEGER PRIMARY "
                             "KEY AUTOINCREMENT, Weight INTEGER, Points BLOB);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 2000)"
                             " INSERT INTO Strokes(Weight, Points) SELECT i, randomblob(400) FROM n;"),
              "delete\n");
    original = RunSQLiteShell(path, "SELECT sum(Weight), count(*) FROM Strokes;");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sqlite3* db = nullptr;
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE Strokes SET Weight = -Weight, Points = NULL;",
                   nullptr, nullptr, nullptr);
      raise(SIGKILL);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(journal));
  }

  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
  std::string journal = path + "-journal";
  std::string original;
};

TEST_F(QVDBHotJournalTest, AReadOnlyOpenRollsTheInterruptedSaveBack) {
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), true);
  QVDBTable strokes;
  db.CreateTable(strokes, Q("Strokes"));
  EXPECT_EQ(strokes.Count(), 2000);
  QVDBTableRow row;
  ASSERT_TRUE(strokes.FindRow(row));
  int32_t weight = 0;
  row.Recv(Q("Weight"), QVDBRecvVariant(&weight));
  EXPECT_TRUE(row.ExecuteRecv());
  EXPECT_EQ(weight, 1);
  db.Close();
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_EQ(RunSQLiteShell(path, "SELECT sum(Weight), count(*) FROM Strokes;"), original);
  EXPECT_EQ(RunSQLiteShell(path, "PRAGMA integrity_check;"), "ok\n");
}

TEST_F(QVDBHotJournalTest, AReadOnlyOpenThatCannotRollBackSaysWhy) {
  // The file and its folder are made read-only to the opening process; root passes any
  // permission, so there the open runs in a child that gives its rights up first.
  const std::filesystem::path folderPath = std::filesystem::path(path).parent_path();
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(journal.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folderPath.c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    try {
      QVDB db;
      db.Open(QVDB::kSQLiteDriverTag, Q(path), true);
      _exit(1);
    } catch (const QVDBException& e) {
      _exit(HasReason(e, "interrupted") ? 0 : 2);
    } catch (...) {
      _exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folderPath.c_str(), 0700);
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened; 2: no reason given; 3: could not give up root";
  EXPECT_TRUE(std::filesystem::exists(journal));  // nothing was lost: the journal waits for a writer
}

}  // namespace
}  // namespace Quivane
