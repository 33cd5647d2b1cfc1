#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "appcore/QVTimeSecond.h"
#include "appcore/QVTimer.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVDoMultiCommand.h"
#include "document/model/tests/ModelTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

using Testing::CallLog;
using Testing::EventLog;
using Testing::RecordingCommand;

constexpr int64_t kMs = 1000000;
constexpr uint32_t kStrokeKey = 9100001;
constexpr uint32_t kOtherKey = 9100002;

// A model without canvas, its events logged, on a timer table driven by an injected clock.
class QVCanvasModelHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateTimerTable();
    QVTimeSecond::SetClock([this] { return now; });
    model = QVCanvasModel::Create(nullptr);
    events = std::make_unique<EventLog>(*model);
  }
  void TearDown() override {
    events.reset();
    model.reset();
    DestroyTimerTable();
    QVTimeSecond::SetClock(nullptr);
  }

  std::shared_ptr<RecordingCommand> Make(const char* name, uint32_t key = 0) {
    return std::make_shared<RecordingCommand>(name, log, key);
  }
  void Advance(int64_t milliseconds) {
    now += milliseconds * kMs;
    QVTimer::RunTick();
  }
  int32_t Count() const { return model->GetCommandStack()->GetCount(); }

  int64_t now = 1000 * kMs;
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  QVCanvasModel::Pointer model;
  std::unique_ptr<EventLog> events;
};

TEST_F(QVCanvasModelHistoryTest, RecordingNotifiesBeforeThePushAndNeverRedoes) {
  model->DoCommand(Make("a"));
  model->DoCommand(Make("b", kStrokeKey));
  // a: notified, then closed at its push; b: notified, a not touched again, b kept open.
  EXPECT_EQ(*log, (CallLog{"a.notify:0", "a.finish:0", "b.notify:0", "b.finish:1"}));
  EXPECT_EQ(events->Count(HistoryChanged.GetID()), 2);
  EXPECT_EQ(Count(), 2);
  // An empty record records nothing but still announces.
  model->DoCommand(nullptr);
  EXPECT_EQ(events->Count(HistoryChanged.GetID()), 3);
  EXPECT_EQ(Count(), 2);
}

TEST_F(QVCanvasModelHistoryTest, DeferredRecordsWithinTheDelayMergeAfterItTheyStayApart) {
  model->DoCommandDeferred(Make("s1", kStrokeKey));
  EXPECT_EQ(model->GetCloseTimerArmed(), 1);
  Advance(100);
  model->DoCommandDeferred(Make("s2", kStrokeKey));
  EXPECT_EQ(Count(), 1);
  Advance(300);
  // The timer closed the merged record.
  EXPECT_EQ(model->GetCloseTimerArmed(), 0);
  EXPECT_EQ(model->GetCommandStack()->Current()->IsClosed(), 1);
  model->DoCommandDeferred(Make("s3", kStrokeKey));
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(*log, (CallLog{"s1.notify:0", "s1.finish:1", "s2.notify:0", "s2.finish:1", "s1.merge:s2",
                           "s1.finish:0", "s3.notify:0", "s3.finish:1"}));
}

TEST_F(QVCanvasModelHistoryTest, ARecordOfAnotherKeyClosesTheOpenOneBeforeItsPush) {
  model->DoCommandDeferred(Make("s1", kStrokeKey));
  model->DoCommandDeferred(Make("o1", kOtherKey));
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(*log, (CallLog{"s1.notify:0", "s1.finish:1", "o1.notify:0", "s1.finish:0", "o1.finish:1"}));
}

TEST_F(QVCanvasModelHistoryTest, CancelCloseTimerKeepsAStrokeStartedWithinTheDelayMergeable) {
  model->DoCommandDeferred(Make("s1", kStrokeKey));
  Advance(150);
  model->CancelCloseTimer();
  EXPECT_EQ(model->GetCloseTimerArmed(), 0);
  // The stroke takes long; the record stays open because the timer no longer runs.
  Advance(500);
  model->DoCommandDeferred(Make("s2", kStrokeKey));
  EXPECT_EQ(Count(), 1);
}

TEST_F(QVCanvasModelHistoryTest, LimitElevenPushesKeepTenWithTheFirstAsBase) {
  model->SetUndoLimit(10);
  for (int i = 0; i < 11; ++i) model->DoCommand(Make(i == 0 ? "first" : "later"));
  EXPECT_EQ(Count(), 10);
  EXPECT_EQ(Testing::TextOf(model->GetCommandStack()->GetBaseName()), "first");
}

TEST_F(QVCanvasModelHistoryTest, UndoTwiceThenPushLeavesNothingToRedo) {
  for (const char* name : {"a", "b", "c"}) model->DoCommand(Make(name));
  model->Undo();
  model->Undo();
  EXPECT_TRUE(model->CanRedo());
  model->DoCommand(Make("d"));
  EXPECT_FALSE(model->CanRedo());
  EXPECT_EQ(Count(), 2);
}

TEST_F(QVCanvasModelHistoryTest, UndoStepsRunsWhatIsThereAndAnnouncesOnce) {
  for (const char* name : {"a", "b", "c"}) model->DoCommand(Make(name));
  log->clear();
  events->Clear();
  model->UndoSteps(5);
  EXPECT_EQ(*log, (CallLog{"c.undo", "c.notify:1", "b.undo", "b.notify:1", "a.undo", "a.notify:1"}));
  EXPECT_EQ(events->kinds, (std::vector<int32_t>{HistoryChanged.GetID()}));
  EXPECT_FALSE(model->CanUndo());
  // Past the end: nothing runs, nothing is sent.
  events->Clear();
  model->Undo();
  model->UndoSteps(0);
  EXPECT_TRUE(events->kinds.empty());
  model->RedoSteps(2);
  EXPECT_EQ(events->Count(HistoryChanged.GetID()), 1);
  EXPECT_EQ(model->GetCommandStack()->Current()->GetName().GetLength(), 1);
  EXPECT_EQ(Testing::TextOf(model->GetCommandStack()->Current()->GetName()), "b");
}

TEST_F(QVCanvasModelHistoryTest, UndoClosesTheOpenRecordFirst) {
  model->DoCommandDeferred(Make("s1", kStrokeKey));
  model->Undo();
  EXPECT_EQ(*log, (CallLog{"s1.notify:0", "s1.finish:1", "s1.finish:0", "s1.undo", "s1.notify:1"}));
  EXPECT_EQ(model->GetCloseTimerArmed(), 0);
}

TEST_F(QVCanvasModelHistoryTest, LimitZeroRecordsNothing) {
  model->SetUndoLimit(0);
  model->DoCommand(Make("a"));
  EXPECT_EQ(*log, (CallLog{"a.notify:0", "a.finish:0"}));
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(model->CanUndo());
}

TEST_F(QVCanvasModelHistoryTest, ATemporaryHistoryTakesTheRecordsAndIsThrownAwayAtItsEnd) {
  model->DoCommand(Make("main"));
  const auto main = model->GetCommandStack();
  events->Clear();
  model->BeginTemporaryHistory(QVString("base"));
  EXPECT_NE(model->GetCommandStack(), main);
  EXPECT_EQ(Testing::TextOf(model->GetCommandStack()->GetBaseName()), "base");
  model->DoCommand(Make("temp1"));
  model->DoCommand(Make("temp2"));
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(main->GetCount(), 1);
  // Clearing works on the main history meanwhile.
  model->ClearHistory();
  EXPECT_EQ(main->GetCount(), 0);
  EXPECT_EQ(Count(), 2);
  model->EndTemporaryHistory();
  EXPECT_EQ(model->GetCommandStack(), main);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(events->kinds.front(), CommandStackReplaced.GetID());
  EXPECT_EQ(events->kinds.back(), CommandStackReplaced.GetID());
  EXPECT_EQ(events->Count(CommandStackReplaced.GetID()), 2);
  // Nothing to clear: nothing sent.
  events->Clear();
  model->ClearHistory();
  EXPECT_TRUE(events->kinds.empty());
}

TEST_F(QVCanvasModelHistoryTest, AMultiRecordUndoesAndRedoesItsChildrenInOrder) {
  auto multi = QVDoMultiCommand::Create(false);
  for (const char* name : {"A", "B", "C"}) multi->Add(Make(name));
  model->DoCommand(multi);
  log->clear();
  model->Undo();
  EXPECT_EQ(*log, (CallLog{"C.undo", "C.notify:1", "B.undo", "B.notify:1", "A.undo", "A.notify:1"}));
  log->clear();
  model->Redo();
  EXPECT_EQ(*log, (CallLog{"A.redo", "A.notify:2", "B.redo", "B.notify:2", "C.redo", "C.notify:2"}));
}

TEST_F(QVCanvasModelHistoryTest, AFailedUndoOrRedoLeavesTheCursorBeforeTheRecord) {
  auto a = Make("a");
  auto b = Make("b");
  model->DoCommand(a);
  model->DoCommand(b);
  b->throwOnUndo = true;
  events->Clear();
  EXPECT_THROW(model->Undo(), std::runtime_error);
  EXPECT_TRUE(events->kinds.empty());
  // The failed record is still the one to undo, not a.
  EXPECT_EQ(model->GetCommandStack()->Current(), b);
  EXPECT_FALSE(model->CanRedo());
  b->throwOnUndo = false;
  model->Undo();
  EXPECT_EQ(model->GetCommandStack()->Current(), a);
  b->throwOnRedo = true;
  EXPECT_THROW(model->Redo(), std::runtime_error);
  EXPECT_EQ(model->GetCommandStack()->GetRedoCommand(1), b);
  EXPECT_EQ(model->GetCommandStack()->Current(), a);
}

}  // namespace
}  // namespace Quivane
