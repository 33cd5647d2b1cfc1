#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/catalog/QVFolderTagDB.h"
#include "db/catalog/QVSystemTagDB.h"
#include "db/catalog/QVSystemTagElementMapDB.h"
#include "db/catalog/QVTagDB.h"
#include "db/catalog/QVTagElementMapDB.h"
#include "db/tests/DBTestFolder.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

class TagTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("catalog.sqlite");
    db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  }
  std::string Shell(const std::string& sql) {
    db.Close();
    return RunSQLiteShell(path, sql);
  }

  DBTestFolder folder;
  std::string path;
  QVDB db;
};

TEST_F(TagTablesTest, FindingInANewDatabaseCreatesTheEmptyTableAndFindsNothing) {
  QVTagDB tags(db);
  EXPECT_EQ(tags.FindTag(QVString(u"Sky")), QVTagTableDB::kNoTag);
  EXPECT_EQ(Shell("SELECT name FROM sqlite_master WHERE type='table' AND name='Tag';"), "Tag\n");
}

TEST_F(TagTablesTest, ATitleAddedTwiceHasOneRowAndTitlesDifferingInCaseAreTwoTags) {
  QVTagDB tags(db);
  int32_t first = 0, second = 0, upper = 0;
  EXPECT_EQ(tags.AddTag(&first, QVString(u"sky")), 0);
  tags.AddTag(&second, QVString(u"sky"));
  tags.AddTag(&upper, QVString(u"Sky"));
  EXPECT_EQ(first, second);
  EXPECT_NE(first, upper);
  EXPECT_EQ(tags.FindTag(QVString(u"Sky")), upper);
  QVString title(u"unchanged");
  tags.GetTitle(title, first);
  EXPECT_EQ(title, QVString(u"sky"));
  tags.GetTitle(title, 999);
  EXPECT_EQ(title, QVString(u"sky"));
  EXPECT_EQ(Shell("SELECT _QV_ID, Title, typeof(Title) FROM Tag ORDER BY _QV_ID;"),
            std::to_string(first) + "|sky|text\n" + std::to_string(upper) + "|Sky|text\n");
}

TEST_F(TagTablesTest, APairAddedTwiceKeepsOneRowAndListsFollowTheirKey) {
  QVTagElementMapDB map(db);
  int32_t first = 0, again = 0;
  map.AddMapping(&first, {3, 10});
  map.AddMapping(&again, {3, 10});
  EXPECT_EQ(first, again);
  map.AddMapping(nullptr, {3, 11});
  map.AddMapping(nullptr, {4, 10});

  std::vector<STagElementPair> pairs{{9, 9}};
  map.ListByTag(pairs, 3);
  EXPECT_EQ(pairs, (std::vector<STagElementPair>{{3, 10}, {3, 11}}));
  map.ListByElement(pairs, 10);
  EXPECT_EQ(pairs, (std::vector<STagElementPair>{{3, 10}, {4, 10}}));

  map.RemoveMapping(3, 10);
  map.ListByTag(pairs, 3);
  EXPECT_EQ(pairs, (std::vector<STagElementPair>{{3, 11}}));
  map.RemoveElement(11);
  map.ListByTag(pairs, 3);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(Shell("SELECT TagId, typeof(TagId), ElementId, typeof(ElementId) FROM TableTagElementMap;"),
            "4|integer|10|integer\n");
}

TEST_F(TagTablesTest, ARowWithoutItsElementIdIsLeftOutOfTheList) {
  QVTagElementMapDB map(db);
  map.AddMapping(nullptr, {5, 1});
  map.AddMapping(nullptr, {5, 2});
  db.Close();
  RunSQLiteShell(path, "UPDATE TableTagElementMap SET ElementId = NULL WHERE ElementId = 1;");
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  QVTagElementMapDB reopened(db);
  std::vector<STagElementPair> pairs;
  reopened.ListByTag(pairs, 5);
  EXPECT_EQ(pairs, (std::vector<STagElementPair>{{5, 2}}));
}

TEST_F(TagTablesTest, EachVocabularyKeepsItsOwnTables) {
  QVSystemTagDB system(db);
  QVFolderTagDB folders(db);
  QVSystemTagElementMapDB systemMap(db);
  system.AddTag(nullptr, QVString(u"a"));
  folders.AddTag(nullptr, QVString(u"b"));
  systemMap.AddMapping(nullptr, {1, 2});
  EXPECT_EQ(Shell("SELECT 'S', Title FROM SystemTag UNION ALL SELECT 'F', Title FROM FolderTag UNION ALL "
                  "SELECT 'M', TagId || '-' || ElementId FROM TableSystemTagElementMap;"),
            "S|a\nF|b\nM|1-2\n");
}

}  // namespace
}  // namespace Quivane
