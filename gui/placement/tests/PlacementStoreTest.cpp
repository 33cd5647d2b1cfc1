#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "appcore/QVApplicationFolderRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"
#include "gui/placement/PlacementStore.h"

namespace {

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;

constexpr uint32_t kFolder = 0x7001;
constexpr uint32_t kEmptyFolder = 0x7002;

// What the sqlite3 program prints for a query of the file.
std::string Sqlite(const std::filesystem::path& file, const std::string& query) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + query + "\"";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) output += static_cast<char>(c);
  EXPECT_EQ(pclose(pipe), 0);
  return output;
}

class PlacementStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateApplicationFolderRegistry();
    RegisterApplicationFolder(kFolder, m_folder.Path());
    RegisterApplicationFolder(kEmptyFolder, QVString());
    InitPlacementStore(kFolder, QVString(u"placement.sqlite"));
  }
  void TearDown() override {
    ClosePlacementStore();
    DestroyApplicationFolderRegistry();
  }

  FileTestFolder m_folder;
};

TEST_F(PlacementStoreTest, RowsHoldTheFrameAsPositionAndSizeAndTheFlagApart) {
  {
    PlacementStoreHandle store = OpenPlacementStore();
    WritePlacementRect(store, QVString(u"A"), SRect{10, 20, 110, 220});
    WritePlacementVisible(store, QVString(u"B"), 1);
  }
  // The file holds what was written once the store is shut down.
  ClosePlacementStore();
  EXPECT_EQ(Sqlite(m_folder.System("placement.sqlite"),
                   "select Key,XPos,YPos,Width,Height,Visible from Placement order by Key"),
            "A|10|20|100|200|\nB|||||1\n");
  InitPlacementStore(kFolder, QVString(u"placement.sqlite"));
  PlacementStoreHandle store = OpenPlacementStore();
  SRect frame{1, 2, 3, 4};
  EXPECT_EQ(ReadPlacementRect(store, QVString(u"A"), frame), 1);
  EXPECT_EQ(frame, (SRect{10, 20, 110, 220}));
  int32_t visible = 7;
  EXPECT_EQ(ReadPlacementVisible(store, QVString(u"B"), visible), 1);
  EXPECT_EQ(visible, 1);
}

TEST_F(PlacementStoreTest, ReadsWithoutTheirColumnsLeaveTheirOutputs) {
  PlacementStoreHandle store = OpenPlacementStore();
  WritePlacementVisible(store, QVString(u"B"), 1);
  WritePlacementRect(store, QVString(u"A"), SRect{0, 0, 5, 5});
  SRect frame{1, 2, 3, 4};
  EXPECT_EQ(ReadPlacementRect(store, QVString(u"B"), frame), 0) << "a row without a frame";
  EXPECT_EQ(ReadPlacementRect(store, QVString(u"none"), frame), 0);
  EXPECT_EQ(frame, (SRect{1, 2, 3, 4}));
  int32_t visible = 7;
  EXPECT_EQ(ReadPlacementVisible(store, QVString(u"A"), visible), 0) << "a row without a flag";
  EXPECT_EQ(ReadPlacementVisible(store, QVString(u"none"), visible), 0);
  EXPECT_EQ(visible, 7);
}

TEST_F(PlacementStoreTest, RewritingAKeyUpdatesItsRow) {
  PlacementStoreHandle store = OpenPlacementStore();
  WritePlacementRect(store, QVString(u"A"), SRect{10, 20, 110, 220});
  WritePlacementRect(store, QVString(u"A"), SRect{-5, 0, 5, 30});
  WritePlacementVisible(store, QVString(u"A"), 0);
  store.reset();
  ClosePlacementStore();
  EXPECT_EQ(
      Sqlite(m_folder.System("placement.sqlite"), "select Key,XPos,YPos,Width,Height,Visible from Placement"),
      "A|-5|0|10|30|0\n");
}

TEST_F(PlacementStoreTest, OpeningFailsWithoutAStoreOrAFolder) {
  ClosePlacementStore();
  EXPECT_EQ(CodeOf([] { OpenPlacementStore(); }), 3) << "closed";
  InitPlacementStore(kEmptyFolder, QVString(u"placement.sqlite"));
  EXPECT_EQ(CodeOf([] { OpenPlacementStore(); }), 1) << "an empty folder path";
  InitPlacementStore(0x7999, QVString(u"placement.sqlite"));
  EXPECT_EQ(CodeOf([] { OpenPlacementStore(); }), 2) << "an unknown folder";
}

}  // namespace
