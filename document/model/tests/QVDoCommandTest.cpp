#include <gtest/gtest.h>

#include <memory>

#include "document/model/QVDoMultiCommand.h"
#include "document/model/tests/ModelTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

using Testing::CallLog;
using Testing::RecordingCommand;

constexpr uint32_t kKey = 9000001;

class QVDoCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  std::shared_ptr<RecordingCommand> Make(const char* name, uint32_t key = 0) {
    return std::make_shared<RecordingCommand>(name, log, key);
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
};

TEST_F(QVDoCommandTest, FinishWithKeepOpenZeroClosesForGoodAndDropsTheKey) {
  auto a = Make("a", kKey);
  auto b = Make("b", kKey);
  EXPECT_TRUE(a->HasMergeKey());
  EXPECT_TRUE(a->CanMergeWith(nullptr, b));
  a->Finish(nullptr, 1);
  EXPECT_EQ(a->IsClosed(), 0);
  a->Finish(nullptr, 0);
  EXPECT_EQ(a->IsClosed(), 1);
  EXPECT_FALSE(a->HasMergeKey());
  EXPECT_FALSE(a->CanMergeWith(nullptr, b));
  EXPECT_FALSE(a->MergeWith(nullptr, b));
  // A closed record is never finished again.
  a->Finish(nullptr, 0);
  EXPECT_EQ(*log, (CallLog{"a.finish:1", "a.finish:0"}));
}

TEST_F(QVDoCommandTest, MergingNeedsTwoOpenRecordsOfOneKeyThatAgree) {
  struct SCase {
    uint32_t firstKey;
    uint32_t secondKey;
    bool agrees;
    bool merges;
  };
  const SCase cases[] = {
      {kKey, kKey, true, true}, {kKey, kKey, false, false}, {kKey, kKey + 1, true, false},
      {0, 0, true, false},      {kKey, 0, true, false},     {0, kKey, true, false},
  };
  for (const SCase& c : cases) {
    auto first = Make("first", c.firstKey);
    auto second = Make("second", c.secondKey);
    first->mergeable = c.agrees;
    EXPECT_EQ(first->MergeWith(nullptr, second), c.merges) << c.firstKey << " " << c.secondKey;
    EXPECT_EQ(first->merged, c.merges ? 1 : 0);
  }
}

TEST_F(QVDoCommandTest, MultiRecordUndoesBackwardsAndRedoesForwardsEachChildNotified) {
  auto multi = QVDoMultiCommand::Create(false);
  multi->Add(Make("A"));
  multi->Add(nullptr);
  multi->Add(Make("B"));
  multi->Add(Make("C"));
  multi->UndoAndNotify(nullptr);
  EXPECT_EQ(*log, (CallLog{"C.undo", "C.notify:1", "B.undo", "B.notify:1", "A.undo", "A.notify:1"}));
  log->clear();
  multi->RedoAndNotify(nullptr);
  EXPECT_EQ(*log, (CallLog{"A.redo", "A.notify:2", "B.redo", "B.notify:2", "C.redo", "C.notify:2"}));
  log->clear();
  multi->NotifyDone(nullptr);
  EXPECT_EQ(*log, (CallLog{"A.notify:0", "B.notify:0", "C.notify:0"}));
  log->clear();
  multi->Finish(nullptr, 0);
  EXPECT_EQ(*log, (CallLog{"A.finish:0", "B.finish:0", "C.finish:0"}));
}

TEST_F(QVDoCommandTest, MultiRecordsMergeOnlyWhenEveryPairCan) {
  const auto build = [this](const char* a, const char* b, bool secondAgrees) {
    auto multi = QVDoMultiCommand::Create(true);
    auto first = Make(a, kKey);
    auto second = Make(b, kKey);
    second->mergeable = secondAgrees;
    multi->Add(first);
    multi->Add(second);
    return multi;
  };
  // A refusing second pair: not even the first pair is merged.
  auto top = build("a1", "b1", false);
  EXPECT_FALSE(top->MergeWith(nullptr, build("a2", "b2", true)));
  EXPECT_TRUE(log->empty());
  // Another child count never merges.
  auto three = build("a3", "b3", true);
  three->Add(Make("c3", kKey));
  auto open = build("a4", "b4", true);
  EXPECT_FALSE(open->MergeWith(nullptr, three));
  // Equal counts, every pair willing: each pair merges.
  EXPECT_TRUE(open->MergeWith(nullptr, build("a5", "b5", true)));
  EXPECT_EQ(*log, (CallLog{"a4.merge:a5", "b4.merge:b5"}));
  // An empty multi-record never merges.
  EXPECT_FALSE(QVDoMultiCommand::Create(true)->MergeWith(nullptr, QVDoMultiCommand::Create(true)));
}

TEST_F(QVDoCommandTest, MultiRecordAsksItsChildrenWhetherToCloseOnCommit) {
  auto multi = QVDoMultiCommand::Create(false);
  auto a = Make("a");
  auto b = Make("b");
  multi->Add(a);
  multi->Add(b);
  EXPECT_FALSE(multi->ShouldCloseOnCommit());
  b->closeOnCommit = true;
  EXPECT_TRUE(multi->ShouldCloseOnCommit());
  EXPECT_EQ(multi->GetAt(1), b);
  EXPECT_EQ(multi->GetAt(2), nullptr);
  EXPECT_EQ(multi->GetAt(-1), nullptr);
}

}  // namespace
}  // namespace Quivane
