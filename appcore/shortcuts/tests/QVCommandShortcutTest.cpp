#include <gtest/gtest.h>

#include "appcore/records/tests/FakeResourceLookup.h"
#include "appcore/records/tests/MemoryResourceRecord.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

constexpr const char* kOwner = "6C0F2B8E-3D4A-4E8B-9F21-7A5D0C3E9B42";

class QVCommandShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    resource->commands = {{kOwner, "undo"}, {kOwner, "redo"}, {kOwner, "save"}};
  }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  static uint32_t CommandID(const char* name) {
    return static_cast<uint32_t>(AssignIdentifier(kOwner, name, 1, 0));
  }

  static MemoryResourceRecord Entry(uint32_t reference, uint32_t key, uint32_t flags) {
    return std::move(MemoryResourceRecord().SetID(3, reference).SetID(4, key).SetID(5, flags));
  }

  std::shared_ptr<FakeResourceLookup> resource = std::make_shared<FakeResourceLookup>();
  QVCommandShortcut table;
};

TEST_F(QVCommandShortcutTest, TheFirstEntryOfAKeyWinsEveryLookup) {
  table.Add(10, 5, kShortcutModifierCtrl, 0);
  table.Add(20, 5, kShortcutModifierCtrl, 1);
  table.Add(10, 6, 0, 1);
  ASSERT_EQ(3, table.GetCount());

  uint32_t command = 0;
  int32_t flag = -1;
  EXPECT_TRUE(table.FindCommand(command, flag, 5, kShortcutModifierCtrl));
  EXPECT_EQ(10u, command);
  EXPECT_EQ(0, flag);
  int32_t index = -1;
  EXPECT_TRUE(table.FindKeyIndex(index, 0, 3, 5, kShortcutModifierCtrl));
  EXPECT_EQ(0, index);
  EXPECT_TRUE(table.FindKeyIndex(index, 1, 2, 5, kShortcutModifierCtrl));
  EXPECT_EQ(1, index);

  int32_t key = 0;
  int32_t modifiers = 0;
  EXPECT_TRUE(table.FindShortcut(key, modifiers, flag, 10));
  EXPECT_EQ(5, key);
  EXPECT_EQ(kShortcutModifierCtrl, modifiers);
  EXPECT_EQ(0, flag);
  EXPECT_TRUE(table.FindCommandIndex(index, 1, 5, 10));
  EXPECT_EQ(2, index);

  int32_t entryKey = 0;
  table.GetEntry(1, command, entryKey, modifiers, flag);
  EXPECT_EQ(20u, command);
  EXPECT_EQ(5, entryKey);
  EXPECT_EQ(kShortcutModifierCtrl, modifiers);
  EXPECT_EQ(1, flag);
}

TEST_F(QVCommandShortcutTest, ModifiersMatchExactly) {
  table.Add(30, 7, kShortcutModifierCtrl | kShortcutModifierShift, 0);
  int32_t index = -1;
  EXPECT_FALSE(table.FindKeyIndex(index, 0, 1, 7, kShortcutModifierCtrl));
  EXPECT_FALSE(table.FindKeyIndex(index, 0, 1, 7,
                                  kShortcutModifierCtrl | kShortcutModifierShift | kShortcutModifierAlt));
  EXPECT_EQ(-1, index);
  uint32_t command = 0;
  int32_t flag = 0;
  EXPECT_FALSE(table.FindCommand(command, flag, 7, 0));
  EXPECT_TRUE(table.FindCommand(command, flag, 7, kShortcutModifierCtrl | kShortcutModifierShift));
  EXPECT_EQ(30u, command);
}

TEST_F(QVCommandShortcutTest, RangesAreCutToTheTable) {
  for (int32_t i = 0; i < 4; ++i) table.Add(100 + i, 1, 0, 0);
  const struct {
    int32_t start;
    int32_t length;
    bool found;
    int32_t index;
  } cases[] = {
      {0, 4, true, 0},
      {2, 2, true, 2},
      {3, 100, true, 3},
      {-2, 3, true, 0},
      {4, 10, false, 0},
      {0, 0, false, 0},
      {2, -1, false, 0},
      {-5, 5, false, 0},
      {INT32_MAX, INT32_MAX, false, 0},
      {INT32_MIN, INT32_MAX, false, 0},
  };
  for (const auto& item : cases) {
    int32_t index = -1;
    EXPECT_EQ(item.found, table.FindKeyIndex(index, item.start, item.length, 1, 0))
        << item.start << " " << item.length;
    if (item.found) {
      EXPECT_EQ(item.index, index) << item.start << " " << item.length;
    }
    index = -1;
    const bool byCommand = table.FindCommandIndex(index, item.start, item.length, 100 + item.index);
    EXPECT_EQ(item.found, byCommand) << item.start << " " << item.length;
  }
}

TEST_F(QVCommandShortcutTest, CommandZeroIsNeverBound) {
  table.Add(0, 3, 0, 1);
  int32_t index = -1;
  EXPECT_FALSE(table.FindCommandIndex(index, 0, 1, 0));
  int32_t key = 0;
  int32_t modifiers = 0;
  int32_t flag = 0;
  EXPECT_FALSE(table.FindShortcut(key, modifiers, flag, 0));
  uint32_t command = 99;
  EXPECT_FALSE(table.FindCommand(command, flag, 3, 0));
  EXPECT_EQ(0u, command);
}

TEST_F(QVCommandShortcutTest, RecordsGiveModifiersFromTheLowBitsAndTheFlagFromBitThree) {
  table.Add(7, 1, 0, 0);  // loading appends
  MemoryResourceRecord list;
  list.SetRecord(1, Entry(1, 26, 0x4))        // Ctrl+Z: undo
      .SetRecord(2, Entry(2, 26, 0x6 | 0x8))  // Ctrl+Shift+Z: redo, flagged
      .SetRecord(3, Entry(3, 19, 0x17))       // bits above 3 are ignored: Alt+Shift+Ctrl+S, no flag
      .SetRecord(4, Entry(9, 40, 0x1));       // a reference beyond the command table
  MemoryResourceRecord record("QVCommandShortcut");
  record.SetInt32(1, 4).SetRecord(2, list);
  table.LoadFromResource(record, resource);
  ASSERT_EQ(5, table.GetCount());

  const struct {
    uint32_t command;
    int32_t key, modifiers, flag;
  } expected[] = {{7, 1, 0, 0},
                  {CommandID("undo"), 26, 4, 0},
                  {CommandID("redo"), 26, 6, 1},
                  {CommandID("save"), 19, 7, 0},
                  {0, 40, 1, 0}};
  for (int32_t i = 0; i < 5; ++i) {
    uint32_t command = 0;
    int32_t key = 0, modifiers = 0, flag = 0;
    table.GetEntry(i, command, key, modifiers, flag);
    EXPECT_EQ(expected[i].command, command) << i;
    EXPECT_EQ(expected[i].key, key) << i;
    EXPECT_EQ(expected[i].modifiers, modifiers) << i;
    EXPECT_EQ(expected[i].flag, flag) << i;
  }
  // A reference naming no command leaves its key unbound.
  uint32_t command = 0;
  int32_t flag = 0;
  EXPECT_FALSE(table.FindCommand(command, flag, 40, 1));
}

TEST_F(QVCommandShortcutTest, ReferencesResolveOnceWhateverLooksThemUp) {
  MemoryResourceRecord list;
  list.SetRecord(1, Entry(1, 26, 0x4)).SetRecord(2, Entry(2, 26, 0x6));
  MemoryResourceRecord record("QVCommandShortcut");
  record.SetInt32(1, 2).SetRecord(2, list);
  table.LoadFromResource(record, resource);
  EXPECT_EQ(0, resource->commandLookups);  // nothing is resolved before it is asked for

  int32_t key = 0, modifiers = 0, flag = 0;
  EXPECT_TRUE(table.FindShortcut(key, modifiers, flag, CommandID("redo")));
  EXPECT_EQ(6, modifiers);
  EXPECT_EQ(2, resource->commandLookups);
  uint32_t command = 0;
  EXPECT_TRUE(table.FindCommand(command, flag, 26, 4));
  EXPECT_EQ(CommandID("undo"), command);
  int32_t index = -1;
  EXPECT_TRUE(table.FindCommandIndex(index, 0, 2, CommandID("redo")));
  EXPECT_EQ(2, resource->commandLookups);
  // Resolved entries no longer hold the resource.
  EXPECT_EQ(1, resource.use_count());
}

TEST_F(QVCommandShortcutTest, RecordsOfAnotherTypeAddNothing) {
  MemoryResourceRecord list;
  list.SetRecord(1, Entry(1, 26, 0x4));
  MemoryResourceRecord record("QVMenu");
  record.SetInt32(1, 1).SetRecord(2, list);
  table.LoadFromResource(record, resource);
  EXPECT_EQ(0, table.GetCount());
}

TEST_F(QVCommandShortcutTest, ACountBeyondTheListStopsWhereTheListEnds) {
  MemoryResourceRecord list;
  list.SetRecord(1, Entry(1, 26, 0x4)).SetRecord(3, Entry(2, 25, 0x4));
  MemoryResourceRecord record("QVCommandShortcut");
  record.SetInt32(1, 1000000000).SetRecord(2, list);
  table.LoadFromResource(record, resource);
  // The entry at position 2 is of another type and reads as an empty entry.
  ASSERT_EQ(3, table.GetCount());
  uint32_t command = 0;
  int32_t key = 0, modifiers = 0, flag = 0;
  table.GetEntry(1, command, key, modifiers, flag);
  EXPECT_EQ(0u, command);
  EXPECT_EQ(0, key);
  table.GetEntry(2, command, key, modifiers, flag);
  EXPECT_EQ(CommandID("redo"), command);
  EXPECT_EQ(25, key);
}

}  // namespace
}  // namespace Quivane
