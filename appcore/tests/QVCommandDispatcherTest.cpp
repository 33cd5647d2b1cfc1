#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "appcore/QVApplicationModalLoop.h"
#include "appcore/QVBusyCounter.h"
#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVPointerCaptureState.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

constexpr uint32_t kCommand = 0x7101;
constexpr uint32_t kOtherCommand = 0x7102;

// A command handler that answers queries with a fixed enabled state and counts calls.
struct CommandTarget {
  explicit CommandTarget(uint32_t enabledAnswer = 1) : enabled(enabledAnswer) {}
  uint32_t Handle(QVEvent& event) {
    QVCommandEventParameter parameter(event);
    if (parameter.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
      ++queries;
      parameter.SetEnabled(enabled);
      parameter.WriteToEvent(event);
    } else {
      ++executes;
      lastArgument = parameter.GetArgument();
    }
    return 1;
  }
  uint32_t enabled;
  int queries = 0;
  int executes = 0;
  int32_t lastArgument = 0;
};

QVConnection ConnectTarget(QVCommandDispatcher& dispatcher, const std::shared_ptr<CommandTarget>& target,
                           uint32_t command = kCommand) {
  return dispatcher.Connect(command, BindEventHandler(target, &CommandTarget::Handle));
}

QVEvent MakeCommandEvent(const QVNamedIdentifier& kind, uint32_t command) {
  QVCommandEventParameter parameter(kind.GetID());
  parameter.SetCommandID(command);
  QVEvent event;
  parameter.WriteToEvent(event);
  return event;
}

class FakeCaptureState : public QVPointerCaptureState {
 public:
  bool IsCaptureHeldByProgram() const override { return capture; }
  int32_t GetRunningDragDropCount() const override { return drags; }
  bool capture = false;
  int32_t drags = 0;
};

class QVCommandDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    ASSERT_EQ(QVCommandDispatcher::GetFront(), nullptr);
  }
  void TearDown() override { QVPointerCaptureState::Install(nullptr); }
};

TEST_F(QVCommandDispatcherTest, ChainLinksNewestFirstAndHealsOnUnlink) {
  QVCommandDispatcher oldest(0, 0, 1);
  QVCommandDispatcher middle(0, 0, 1);
  QVCommandDispatcher newest(0, 0, 1);
  QVCommandDispatcher standalone(1, 0, 1);
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &newest);
  EXPECT_TRUE(standalone.IsUnlinked());

  newest.MoveToFront();
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &newest);
  newest.Unlink();
  EXPECT_TRUE(newest.IsUnlinked());
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &middle);

  oldest.MoveToFront();
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &oldest);
  middle.Unlink();
  EXPECT_FALSE(oldest.IsUnlinked());

  // Only the chain decides which handlers a command reaches: the lone front answers.
  auto target = std::make_shared<CommandTarget>();
  ConnectTarget(middle, target);
  EXPECT_EQ(PerformCommand(kCommand), 0u);
  middle.MoveToFront();
  EXPECT_EQ(PerformCommand(kCommand), 1u);
  EXPECT_EQ(target->executes, 1);
}

TEST_F(QVCommandDispatcherTest, DestroyingALinkedDispatcherUnlinksIt) {
  QVCommandDispatcher bottom(0, 0, 1);
  {
    QVCommandDispatcher top(0, 0, 1);
    EXPECT_EQ(QVCommandDispatcher::GetFront(), &top);
  }
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &bottom);
}

TEST_F(QVCommandDispatcherTest, PassRuleFollowsPassListThenExclusiveThenShortcuts) {
  struct Case {
    int32_t exclusive;
    int32_t passShortcuts;
    bool listed;
    bool fromShortcut;
    bool expected;
  };
  const Case cases[] = {
      {0, 1, false, false, true}, {0, 1, false, true, true}, {0, 0, false, false, true},
      {0, 0, false, true, false}, {0, 0, true, true, true},  {1, 1, false, false, false},
      {1, 0, false, true, false}, {1, 0, true, true, true},  {1, 1, true, false, true},
  };
  for (const Case& c : cases) {
    QVCommandDispatcher dispatcher(1, c.exclusive, c.passShortcuts);
    if (c.listed) {
      dispatcher.AddToPassList(kCommand);
      dispatcher.AddToPassList(kCommand);
    }
    EXPECT_EQ(dispatcher.CanPassOn(kCommand, c.fromShortcut), c.expected)
        << c.exclusive << c.passShortcuts << c.listed << c.fromShortcut;
    dispatcher.ClearPassList();
    if (c.listed && c.exclusive) {
      EXPECT_FALSE(dispatcher.CanPassOn(kCommand, c.fromShortcut));
    }
  }
}

TEST_F(QVCommandDispatcherTest, QueryWalksPastAnExclusiveDispatcherAndReportsDisabled) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(bottom, target);
  QVCommandDispatcher middle(0, 0, 1);
  QVCommandDispatcher exclusive(0, 1, 0);

  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(query), 1u);
  QVCommandEventParameter answer(query);
  EXPECT_EQ(answer.HasEnabled(), 1u);
  EXPECT_EQ(answer.IsEnabled(), 0u);
  EXPECT_EQ(target->queries, 1);

  QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(execute), 0u);
  EXPECT_EQ(target->executes, 0);
  EXPECT_EQ(PerformCommand(kCommand), 0u);
  EXPECT_EQ(target->queries, 1);
}

TEST_F(QVCommandDispatcherTest, PassListedCommandKeepsItsRealStateAndExecutes) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto enabled = std::make_shared<CommandTarget>(1);
  auto disabled = std::make_shared<CommandTarget>(0);
  ConnectTarget(bottom, enabled, kCommand);
  ConnectTarget(bottom, disabled, kOtherCommand);
  QVCommandDispatcher exclusive(0, 1, 0);
  exclusive.AddToPassList(kCommand);
  exclusive.AddToPassList(kOtherCommand);

  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(query), 1u);
  EXPECT_EQ(QVCommandEventParameter(query).IsEnabled(), 1u);
  QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(execute), 1u);
  EXPECT_EQ(enabled->executes, 1);
  EXPECT_EQ(PerformCommand(kCommand, 17), 1u);
  EXPECT_EQ(enabled->executes, 2);
  EXPECT_EQ(enabled->lastArgument, 17);

  EXPECT_EQ(PerformCommand(kOtherCommand), 1u);
  EXPECT_EQ(disabled->queries, 1);
  EXPECT_EQ(disabled->executes, 0);
}

TEST_F(QVCommandDispatcherTest, ShortcutCommandsStopWhereShortcutsDoNotPass) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(bottom, target);
  QVCommandDispatcher menuOnly(0, 0, 0);

  EXPECT_EQ(PerformShortcutCommand(kCommand), 0u);
  EXPECT_EQ(target->queries, 0);
  EXPECT_EQ(PerformCommand(kCommand), 1u);
  EXPECT_EQ(target->executes, 1);

  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformShortcutCommandEvent(query), 1u);
  EXPECT_EQ(QVCommandEventParameter(query).IsEnabled(), 0u);
  QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kCommand);
  EXPECT_EQ(PerformShortcutCommandEvent(execute), 0u);
  EXPECT_EQ(target->executes, 1);
}

TEST_F(QVCommandDispatcherTest, ExecuteRunsOnlyOnTheDispatcherThatAnsweredTheQuery) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto lower = std::make_shared<CommandTarget>(1);
  ConnectTarget(bottom, lower);
  QVCommandDispatcher top(0, 0, 1);
  auto upper = std::make_shared<CommandTarget>(1);
  ConnectTarget(top, upper);

  EXPECT_EQ(PerformCommand(kCommand), 1u);
  EXPECT_EQ(upper->executes, 1);
  EXPECT_EQ(lower->queries, 0);
  EXPECT_EQ(lower->executes, 0);
}

TEST_F(QVCommandDispatcherTest, CaptureOrDragDisablesAnsweredQueriesAndRefusesExecution) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(bottom, target);
  QVCommandDispatcher top(0, 0, 1);
  auto state = std::make_shared<FakeCaptureState>();
  QVPointerCaptureState::Install(state);

  struct Case {
    bool capture;
    int32_t drags;
    uint32_t expectedEnabled;
    uint32_t expectedExecute;
  };
  const Case cases[] = {{false, 0, 1, 1}, {true, 0, 0, 0}, {false, 2, 0, 0}};
  for (const Case& c : cases) {
    state->capture = c.capture;
    state->drags = c.drags;
    QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
    EXPECT_EQ(PerformCommandEvent(query), 1u);
    EXPECT_EQ(QVCommandEventParameter(query).IsEnabled(), c.expectedEnabled);
    QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kCommand);
    EXPECT_EQ(PerformCommandEvent(execute), c.expectedExecute);
    EXPECT_EQ(PerformCommand(kCommand), c.expectedExecute);
  }
  EXPECT_EQ(target->executes, 2);
}

TEST_F(QVCommandDispatcherTest, AModalLoopDisablesAnsweredQueriesAndRefusesExecutionUntilItEnds) {
  QVCommandDispatcher bottom(0, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(bottom, target);
  for (const int32_t nested : {1, 2}) {
    for (int32_t i = 0; i < nested; ++i) NotifyApplicationModalLoop(1);
    QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
    EXPECT_EQ(PerformCommandEvent(query), 1u) << "the command still exists";
    EXPECT_EQ(QVCommandEventParameter(query).IsEnabled(), 0u);
    QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kCommand);
    EXPECT_EQ(PerformCommandEvent(execute), 0u);
    EXPECT_EQ(PerformCommand(kCommand), 0u);
    for (int32_t i = 0; i < nested; ++i) NotifyApplicationModalLoop(0);
  }
  EXPECT_EQ(target->executes, 0);
  EXPECT_EQ(PerformCommand(kCommand), 1u);
  EXPECT_EQ(target->executes, 1);
}

TEST_F(QVCommandDispatcherTest, ThrowingHandlerCountsAsNotDoneAndLeavesTheChainIntact) {
  QVCommandDispatcher bottom(0, 0, 1);
  bottom.Connect(kCommand, [](QVEvent&) -> uint32_t { throw std::runtime_error("broken handler"); });
  bottom.Connect(kOtherCommand, [](QVEvent&) -> uint32_t { throw QVException({5}); });
  QVCommandDispatcher top(0, 0, 1);
  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(query), 0u);
  QVEvent execute = MakeCommandEvent(CommandExecuteEvent, kOtherCommand);
  EXPECT_EQ(PerformCommandEvent(execute), 0u);
  EXPECT_EQ(PerformCommand(kCommand), 0u);
  EXPECT_EQ(QVCommandDispatcher::GetFront(), &top);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(top, target, 0x7103);
  EXPECT_EQ(PerformCommand(0x7103), 1u);
}

TEST_F(QVCommandDispatcherTest, EntryPointsRefuseNonCommandsZeroIdsAndAnEmptyChain) {
  auto target = std::make_shared<CommandTarget>(1);
  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(query), 0u);
  EXPECT_EQ(PerformCommand(kCommand), 0u);
  QVCommandDispatcher dispatcher(0, 0, 1);
  ConnectTarget(dispatcher, target, 0);
  EXPECT_EQ(PerformCommand(0), 0u);
  QVEvent other(0x7999);
  EXPECT_EQ(PerformCommandEvent(other), 0u);
  EXPECT_EQ(target->queries, 0);
}

TEST_F(QVCommandDispatcherTest, HandlerOfADestroyedTargetNoLongerAnswers) {
  QVCommandDispatcher dispatcher(0, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(dispatcher, target);
  EXPECT_EQ(PerformCommand(kCommand), 1u);
  target.reset();
  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(PerformCommandEvent(query), 0u);
  EXPECT_EQ(QVCommandEventParameter(query).HasEnabled(), 0u);
}

TEST_F(QVCommandDispatcherTest, StandaloneDispatcherAnswersDirectlyOutsideTheChain) {
  QVCommandDispatcher own(1, 0, 1);
  auto target = std::make_shared<CommandTarget>(1);
  ConnectTarget(own, target);
  QVEvent query = MakeCommandEvent(CommandQueryEvent, kCommand);
  EXPECT_EQ(own.Emit(kCommand, query), 1u);
  EXPECT_EQ(own.Emit(kOtherCommand, query), 0u);
  EXPECT_EQ(PerformCommand(kCommand), 0u);
}

TEST(QVCommandEventParameterTest, TakesOnlyCommandEventIds) {
  QVIdentifierRegistry::Create();
  const uint32_t query = static_cast<uint32_t>(CommandQueryEvent.GetID());
  const uint32_t execute = static_cast<uint32_t>(CommandExecuteEvent.GetID());
  EXPECT_TRUE(QVCommandEventParameter::IsCommandEvent(query));
  EXPECT_TRUE(QVCommandEventParameter::IsCommandEvent(execute));
  EXPECT_FALSE(QVCommandEventParameter::IsCommandEvent(0));
  QVCommandEventParameter foreign(0x7200);
  EXPECT_EQ(foreign.GetEventID(), 0u);
  foreign.SetEventID(execute);
  foreign.SetEventID(0x7200);
  EXPECT_EQ(foreign.GetEventID(), execute);
  QVEvent event(0x7200);
  QVCommandEventParameter(0x7200).WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);
}

TEST(QVCommandEventParameterTest, ReadBackRecoversEveryAnswer) {
  QVIdentifierRegistry::Create();
  QVCommandEventParameter written(CommandQueryEvent.GetID());
  written.SetCommandID(kCommand);
  written.SetArgument(-4);
  written.SetEnabled(1);
  written.SetChecked(2);
  written.SetText(QVString("Save as"));
  written.SetMnemonic(u'S');
  written.SetValue(77);
  QVEvent event;
  written.WriteToEvent(event);
  QVCommandEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), static_cast<uint32_t>(CommandQueryEvent.GetID()));
  EXPECT_EQ(read.GetCommandID(), kCommand);
  EXPECT_EQ(read.GetArgument(), -4);
  EXPECT_EQ(read.HasEnabled(), 1u);
  EXPECT_EQ(read.IsEnabled(), 1u);
  EXPECT_EQ(read.HasCheckState(), 1u);
  EXPECT_EQ(read.GetCheckState(), 2u);
  EXPECT_EQ(read.HasText(), 1u);
  EXPECT_EQ(read.GetText(), QVString("Save as"));
  EXPECT_EQ(read.HasMnemonic(), 1u);
  EXPECT_EQ(read.GetMnemonic(), u'S');
  EXPECT_EQ(read.HasValue(), 1u);
  EXPECT_EQ(read.GetValue(), 77u);
}

TEST(QVCommandEventParameterTest, ReadingANonCommandEventKeepsOnlyTheTextContent) {
  QVIdentifierRegistry::Create();
  QVCommandEventParameter parameter(CommandExecuteEvent.GetID());
  parameter.SetCommandID(kCommand);
  parameter.SetText(QVString("kept"));
  QVEvent foreign(0x7300);
  foreign.SetValue(static_cast<uint32_t>(CommandParameterKey.GetID()), uint32_t{1});
  parameter.ReadFromEvent(foreign);
  EXPECT_EQ(parameter.GetEventID(), 0u);
  EXPECT_EQ(parameter.GetCommandID(), 0u);
  EXPECT_EQ(parameter.HasText(), 0u);
  EXPECT_EQ(parameter.GetText(), QVString("kept"));

  QVEvent wrongRecord(CommandQueryEvent.GetID());
  wrongRecord.SetValue(static_cast<uint32_t>(CommandParameterKey.GetID()), uint32_t{kCommand});
  parameter.ReadFromEvent(wrongRecord);
  EXPECT_EQ(parameter.GetEventID(), static_cast<uint32_t>(CommandQueryEvent.GetID()));
  EXPECT_EQ(parameter.GetCommandID(), 0u);
}

class QVBusyCounterTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { DestroyBusySignals(); }
};

TEST_F(QVBusyCounterTest, BeginAndEndAreSentOnlyAtTheOutermostLevel) {
  CreateBusySignals();
  int begins = 0;
  int ends = 0;
  ConnectBusyHandler([&](QVEvent&) -> uint32_t { return ++begins, 0; }, BusyBeginEvent.GetID());
  ConnectBusyHandler([&](QVEvent&) -> uint32_t { return ++ends, 0; }, BusyEndEvent.GetID());
  SetBusy(true);
  SetBusy(true);
  EXPECT_TRUE(IsBusy());
  EXPECT_EQ(begins, 1);
  SetBusy(false);
  EXPECT_EQ(ends, 0);
  SetBusy(false);
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(QVBusyCounterTest, WithoutSignalsNothingCountsAndConnectingFails) {
  SetBusy(true);
  EXPECT_FALSE(IsBusy());
  try {
    ConnectBusyHandler([](QVEvent&) -> uint32_t { return 0; }, BusyBeginEvent.GetID());
    FAIL() << "connected without busy signals";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

}  // namespace
}  // namespace Quivane
