#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appcore/settings/QVModifyKeySetting.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "tools/QVToolVariantManager.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

constexpr int32_t kShift = 2;
constexpr int32_t kCtrl = 4;

class ToolSource : public QVToolVariantManager {
 public:
  std::shared_ptr<QVToolVariant> FindVariant(const QVUuid& id) const override {
    ++lookups;
    for (const auto& tool : tools) {
      if (tool->GetToolId().IsEqual(id)) return tool;
    }
    return nullptr;
  }
  std::vector<std::shared_ptr<QVToolVariant>> tools;
  mutable int lookups = 0;
};

// Big-endian words of a byte form, written by hand.
std::shared_ptr<QVData> Words(const std::vector<uint32_t>& words) {
  auto data = std::make_shared<QVData>();
  for (uint32_t w : words) {
    const uint8_t bytes[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    data->Append(bytes, 4);
  }
  return data;
}

using Quivane::Testing::CodeOf;

TEST(QVModifyKeySettingTest, AnEqualActionIsAddedOnceAndLookupsHonourTheKindMask) {
  QVModifyKeySetting setting(1, 2, 3);
  setting.AddAction(kShift, 1, 7);
  setting.AddAction(kShift, 1, 7);
  setting.AddAction(kShift, 4, 7);
  setting.AddAction(kCtrl, 64, 0);
  setting.AddAction(kCtrl, 1, 9);
  EXPECT_EQ(setting.GetEntryCount(), 4u);
  int32_t kind = 0, value = 0;
  ASSERT_TRUE(setting.FindAction(kCtrl, 1, kind, value));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(value, 9);
  EXPECT_FALSE(setting.FindAction(kShift | kCtrl, 0xFF, kind, value));
  std::vector<int32_t> values;
  EXPECT_TRUE(setting.CollectValues(kShift, 5, {7, 8}, values));
  EXPECT_EQ(values, (std::vector<int32_t>{7, 7}));
  EXPECT_TRUE(setting.HasKeys(kCtrl));
  EXPECT_TRUE(setting.Matches(1, 2, 3));
  EXPECT_FALSE(setting.Matches(1, 2, 4));
}

TEST(QVModifyKeySettingTest, AToolThatHasGoneIsFoundAgainThroughTheSourceByItsId) {
  ToolSource source;
  auto tool = std::make_shared<QVToolVariant>(QVUuid());
  QVModifyKeySetting setting(0, 0, 0);
  setting.AddTool(kShift, tool);
  setting.AddTool(kShift, std::make_shared<QVToolVariant>(tool->GetToolId()));  // the same id: equal
  EXPECT_EQ(setting.GetEntryCount(), 1u);
  EXPECT_EQ(setting.GetTool(kShift, source), tool);
  EXPECT_EQ(source.lookups, 0);

  const QVUuid id = tool->GetToolId();
  tool.reset();
  auto reloaded = std::make_shared<QVToolVariant>(id);
  source.tools.push_back(reloaded);
  EXPECT_TRUE(setting.UsesTool(reloaded));  // by id, while the reference has gone
  EXPECT_EQ(setting.GetTool(kShift, source), reloaded);
  EXPECT_EQ(setting.GetTool(kShift, source), reloaded);
  EXPECT_EQ(source.lookups, 1);

  auto replacement = std::make_shared<QVToolVariant>(QVUuid());
  setting.ReplaceTool(reloaded, replacement);
  EXPECT_FALSE(setting.UsesTool(reloaded));
  EXPECT_TRUE(setting.GetEntry(0).toolId->IsEqual(replacement->GetToolId()));
}

TEST(QVModifyKeySettingTest, MergingMovesTheCarriedEntriesToTheEndAndKeepsTheOthersInOrder) {
  QVModifyKeySetting setting(0, 0, 0);
  setting.AddAction(1, 0x10000, 1);
  setting.AddAction(2, 1, 2);
  setting.AddAction(3, 0x10000, 3);
  setting.AddAction(4, 4, 4);
  QVModifyKeySetting other(0, 0, 0);
  other.AddAction(5, 0x10000, 5);
  other.AddAction(6, 1, 6);
  other.AddAction(7, 0x10000, 7);
  setting.MergeCarriedEntries(other);
  std::vector<int32_t> order;
  for (size_t i = 0; i < setting.GetEntryCount(); ++i) order.push_back(setting.GetEntry(i).value);
  EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 5, 7}));
}

TEST(QVModifyKeySettingTest, TheByteFormRoundTripsAndMatchesItsLayout) {
  QVModifyKeySetting setting(0, 0, 0);
  setting.AddAction(kShift, 1, 7);
  const uint8_t idBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  setting.AddTool(kCtrl, std::make_shared<QVToolVariant>(QVUuid(idBytes, 16)));
  const auto blob = setting.ToBlob();
  ASSERT_TRUE(blob);
  const auto expected =
      Words({8, 2, 16, kShift, 1, 7, 36, kCtrl, 2, 0, 16, 0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10});
  ASSERT_EQ(blob->GetSize(), expected->GetSize());
  EXPECT_TRUE(MemoryEqual(blob->GetBuffer(), blob->GetSize(), expected->GetBuffer(), expected->GetSize()));

  QVModifyKeySetting read(0, 0, 0);
  read.FromBlob(blob);
  ASSERT_EQ(read.GetEntryCount(), 2u);
  EXPECT_EQ(read.GetEntry(1).kind, 2);
  EXPECT_TRUE(read.GetEntry(1).toolId->IsEqual(QVUuid(idBytes, 16)));
  EXPECT_FALSE(QVModifyKeySetting(0, 0, 0).ToBlob());
}

TEST(QVModifyKeySettingTest, LongerHeadersAndRecordsAreSkippedOver) {
  QVModifyKeySetting setting(0, 0, 0);
  setting.FromBlob(Words({12, 2, 0xEEEEEEEE, 20, 1, 1, 5, 0xEEEEEEEE, 16, 4, 4, 6}));
  ASSERT_EQ(setting.GetEntryCount(), 2u);
  EXPECT_EQ(setting.GetEntry(0).value, 5);
  EXPECT_EQ(setting.GetEntry(1).keys, 4);
  EXPECT_EQ(setting.GetEntry(1).value, 6);
}

TEST(QVModifyKeySettingTest, MalformedByteFormsAreRefused) {
  const struct {
    std::vector<uint32_t> words;
    int16_t code;
    size_t entries;
  } cases[] = {
      {{8, 2, 16, 1, 1, 5}, 1, 0},                       // the count claims more than the bytes hold
      {{4, 1, 16, 1, 1, 5}, 1, 0},                       // header shorter than its own fields
      {{8, 1, 12, 1, 1, 5}, 1, 1},                       // record shorter than its fields
      {{8, 1, 20, 1, 2, 0, 16}, 1, 1},                   // a tool id in a record too short for it
      {{8, 1, 24, 1, 2, 0, 4, 0}, 2, 1},                 // a tool id of another length
      {{8, 2, 16, 1, 1, 5, 0x7FFFFFFF, 1, 1, 5}, 1, 2},  // a record running past the end
      {{8}, 1, 0},
  };
  for (const auto& c : cases) {
    QVModifyKeySetting setting(0, 0, 0);
    EXPECT_EQ(CodeOf([&] { setting.FromBlob(Words(c.words)); }), c.code) << c.words.size();
    EXPECT_EQ(setting.GetEntryCount(), c.entries);
  }
}

TEST(QVModifyKeySettingTest, RowsAreUpdatedOnASecondSaveAndAnEmptySettingStoresNull) {
  DBTestFolder folder;
  const std::string path = folder.File("tool.sqlite");
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  {
    QVDBTable table;
    db.CreateTable(table, QVString(u"ModifyKeySetting"));
    QVModifyKeySetting empty(1, 2, 3);
    empty.SaveToRow(table);
    QVModifyKeySetting full(4, 5, 6);
    full.AddAction(kShift, 1, 7);
    full.SaveToRow(table);
    full.AddAction(kCtrl, 1, 8);
    full.SaveToRow(table);
  }
  db.Close();
  EXPECT_EQ(RunSQLiteShell(path,
                           "SELECT InputOperation, typeof(RangeOperation), typeof(SettingData), "
                           "length(SettingData) FROM ModifyKeySetting ORDER BY _QV_ID;"),
            "1|integer|null|\n4|integer|blob|40\n");

  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  QVDBTable table;
  db.CreateTable(table, QVString(u"ModifyKeySetting"));
  QVDBTableRow row;
  ASSERT_TRUE(table.GetFirstRow(row));
  const auto empty = QVModifyKeySetting::LoadFromRow(row);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Matches(1, 2, 3));
  EXPECT_EQ(empty->GetEntryCount(), 0u);
  ASSERT_TRUE(table.GetNextRow(row));
  const auto full = QVModifyKeySetting::LoadFromRow(row);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->GetEntryCount(), 2u);
  table.EndRowEnumeration();
}

}  // namespace
}  // namespace Quivane
