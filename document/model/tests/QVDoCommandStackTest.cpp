#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/QVDoCommandStack.h"
#include "document/model/tests/ModelTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

using Testing::CallLog;
using Testing::RecordingCommand;

class QVDoCommandStackTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  QVDoCommand::Pointer Make(const std::string& name) { return std::make_shared<RecordingCommand>(name, log); }

  static std::string NameOf(const QVDoCommand::Pointer& command) {
    return command ? Testing::TextOf(command->GetName()) : std::string("-");
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
};

TEST_F(QVDoCommandStackTest, ALimitKeepsTheNewestAndNamesTheBaseAfterTheNewestDropped) {
  QVDoCommandStack stack(10);
  for (int i = 1; i <= 11; ++i) stack.Push(Make("c" + std::to_string(i)));
  EXPECT_EQ(stack.GetCount(), 10);
  EXPECT_EQ(Testing::TextOf(stack.GetBaseName()), "c1");
  EXPECT_EQ(NameOf(stack.GetUndoCommand(10)), "c2");
  EXPECT_EQ(NameOf(stack.Current()), "c11");

  QVDoCommandStack small(3);
  for (const char* name : {"A", "B", "C", "D"}) small.Push(Make(name));
  EXPECT_EQ(Testing::TextOf(small.GetBaseName()), "A");
  EXPECT_EQ(NameOf(small.GetUndoCommand(3)), "B");
}

TEST_F(QVDoCommandStackTest, APushCutsTheUndoneCommands) {
  QVDoCommandStack stack(-1);
  for (const char* name : {"A", "B", "C"}) stack.Push(Make(name));
  EXPECT_EQ(NameOf(stack.StepBack()), "C");
  EXPECT_EQ(NameOf(stack.StepBack()), "B");
  EXPECT_TRUE(stack.CanRedo());
  EXPECT_EQ(NameOf(stack.GetRedoCommand(1)), "B");
  EXPECT_EQ(NameOf(stack.GetRedoCommand(2)), "C");
  EXPECT_EQ(NameOf(stack.GetRedoCommand(3)), "-");
  EXPECT_EQ(NameOf(stack.GetUndoCommand(1)), "A");
  EXPECT_EQ(stack.GetUndoCommand(1), stack.Current());
  stack.Push(Make("D"));
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.GetCount(), 2);
  EXPECT_EQ(NameOf(stack.StepBack()), "D");
  EXPECT_EQ(NameOf(stack.StepForward()), "D");
  EXPECT_EQ(NameOf(stack.StepForward()), "-");
}

TEST_F(QVDoCommandStackTest, StepsStopAtBothEnds) {
  QVDoCommandStack stack(-1);
  EXPECT_EQ(stack.StepBack(), nullptr);
  EXPECT_EQ(stack.StepForward(), nullptr);
  stack.Push(Make("A"));
  EXPECT_EQ(NameOf(stack.StepBack()), "A");
  EXPECT_EQ(stack.StepBack(), nullptr);
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_EQ(stack.Current(), nullptr);
  EXPECT_EQ(stack.GetUndoCommand(0), nullptr);
  EXPECT_EQ(stack.GetRedoCommand(0), nullptr);
}

TEST_F(QVDoCommandStackTest, LimitZeroKeepsNothing) {
  QVDoCommandStack stack(0);
  stack.Push(Make("A"));
  EXPECT_EQ(stack.GetCount(), 0);
  EXPECT_FALSE(stack.CanUndo());
  stack.Push(nullptr);
  EXPECT_EQ(stack.GetCount(), 0);
}

TEST_F(QVDoCommandStackTest, ClearNamesTheBaseAfterTheLastDoneCommandOnly) {
  QVDoCommandStack stack(-1);
  for (const char* name : {"A", "B", "C"}) stack.Push(Make(name));
  stack.StepBack();
  stack.Clear();
  EXPECT_EQ(stack.GetCount(), 0);
  EXPECT_EQ(Testing::TextOf(stack.GetBaseName()), "B");
  // Everything undone: the base name stays.
  stack.Push(Make("D"));
  stack.StepBack();
  stack.Clear();
  EXPECT_EQ(Testing::TextOf(stack.GetBaseName()), "B");
  EXPECT_FALSE(stack.CanUndo());
}

}  // namespace
}  // namespace Quivane
