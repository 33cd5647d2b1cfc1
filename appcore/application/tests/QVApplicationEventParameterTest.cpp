#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/application/QVApplicationOpenFileEventParameter.h"
#include "appcore/application/QVApplicationQuitEventParameter.h"
#include "appcore/application/QVApplicationStartEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVApplicationEventParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  static QVSharedStringList Texts(std::initializer_list<const char16_t*> texts) {
    QVSharedStringList list;
    for (const char16_t* text : texts) list.push_back(std::make_shared<QVString>(text));
    return list;
  }
};

TEST_F(QVApplicationEventParameterTest, StartEventWithoutRecordGivesNoArguments) {
  QVEvent event(ApplicationStartEvent.GetID());
  QVApplicationStartEventParameter parameter(event);
  EXPECT_EQ(parameter.GetEventKind(), ApplicationStartEvent.GetID());
  EXPECT_EQ(parameter.GetArgumentCount(), 0);
  EXPECT_EQ(parameter.GetArgument(0), QVString());
  EXPECT_EQ(parameter.GetModifierKeys(), 0u);
}

TEST_F(QVApplicationEventParameterTest, StartArgumentsAndKeysTravelThroughTheEvent) {
  QVApplicationStartEventParameter written(ApplicationStartEvent.GetID());
  written.SetArguments(Texts({u"/tmp/a b.fnv", u"second"}));
  written.SetModifierKeys(2 | 4);
  QVEvent event(0);
  written.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), ApplicationStartEvent.GetID());

  QVApplicationStartEventParameter read(event);
  ASSERT_EQ(read.GetArgumentCount(), 2);
  EXPECT_EQ(read.GetArgument(0), QVString(u"/tmp/a b.fnv"));
  EXPECT_EQ(read.GetArgument(1), QVString(u"second"));
  EXPECT_EQ(read.GetModifierKeys(), 6u);
  for (int32_t index : {-1, 2, 100}) EXPECT_EQ(read.GetArgument(index), QVString()) << index;
}

TEST_F(QVApplicationEventParameterTest, ListChangedAfterSetArgumentsLeavesTheParameter) {
  QVSharedStringList list = Texts({u"one"});
  QVApplicationStartEventParameter parameter(ApplicationStartEvent.GetID());
  parameter.SetArguments(list);
  *list[0] = QVString(u"changed");
  list.push_back(std::make_shared<QVString>(u"more"));
  ASSERT_EQ(parameter.GetArgumentCount(), 1);
  EXPECT_EQ(parameter.GetArgument(0), QVString(u"one"));

  // A list already stored in an event stays as it was when the parameter sets a new one.
  QVEvent event(0);
  parameter.WriteToEvent(event);
  parameter.SetArguments(Texts({u"x", u"y"}));
  QVApplicationStartEventParameter stored(event);
  ASSERT_EQ(stored.GetArgumentCount(), 1);
  EXPECT_EQ(stored.GetArgument(0), QVString(u"one"));
}

TEST_F(QVApplicationEventParameterTest, WritingAnOpenFileParameterSetsTheEventKind) {
  QVApplicationOpenFileEventParameter parameter(ApplicationOpenFileEvent.GetID());
  parameter.SetFiles(Texts({u"/a", u"/b", u"/c"}));
  QVEvent event(12345);
  parameter.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), ApplicationOpenFileEvent.GetID());
  QVApplicationOpenFileEventParameter read(event);
  ASSERT_EQ(read.GetArgumentCount(), 3);
  EXPECT_EQ(read.GetArgument(2), QVString(u"/c"));
  EXPECT_EQ(read.GetArgument(3), QVString());
}

TEST_F(QVApplicationEventParameterTest, UnacceptedKindGivesKindZeroAndStillStoresTheRecord) {
  QVApplicationOpenFileEventParameter wrong(ApplicationStartEvent.GetID());
  EXPECT_EQ(wrong.GetEventKind(), 0);
  wrong.SetFiles(Texts({u"/kept"}));
  QVEvent event(ApplicationOpenFileEvent.GetID());
  wrong.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);

  // Reading through an accepted kind finds the record the unaccepted one wrote.
  event.SetEventID(ApplicationOpenFileEvent.GetID());
  QVApplicationOpenFileEventParameter read(event);
  ASSERT_EQ(read.GetArgumentCount(), 1);
  EXPECT_EQ(read.GetArgument(0), QVString(u"/kept"));

  // An event of another kind is not read at all.
  event.SetEventID(ApplicationStartEvent.GetID());
  QVApplicationOpenFileEventParameter other(event);
  EXPECT_EQ(other.GetEventKind(), 0);
  EXPECT_EQ(other.GetArgumentCount(), 0);
}

TEST_F(QVApplicationEventParameterTest, QuitRefusalIsReadBackFromTheSameEvent) {
  for (const QVNamedIdentifier* kind : {&ApplicationQuitRequestEvent, &ApplicationQuitEvent}) {
    QVApplicationQuitEventParameter parameter(kind->GetID());
    EXPECT_EQ(parameter.GetEventKind(), kind->GetID());
    EXPECT_EQ(parameter.GetAccept(), 1);
    QVEvent event(0);
    parameter.WriteToEvent(event);

    QVApplicationQuitEventParameter handler(event);  // a handler refuses
    handler.SetAccept(0);
    handler.WriteToEvent(event);
    EXPECT_EQ(QVApplicationQuitEventParameter(event).GetAccept(), 0);
    EXPECT_EQ(event.GetEventID(), kind->GetID());
  }
  EXPECT_EQ(QVApplicationQuitEventParameter(ApplicationStartEvent.GetID()).GetEventKind(), 0);
}

TEST_F(QVApplicationEventParameterTest, MistypedRecordGivesDefaults) {
  QVEvent event(ApplicationQuitRequestEvent.GetID());
  QVApplicationStartEventParameter start(ApplicationStartEvent.GetID());
  start.WriteToEvent(event);  // another class's record, under another key
  event.SetEventID(ApplicationQuitRequestEvent.GetID());
  EXPECT_EQ(QVApplicationQuitEventParameter(event).GetAccept(), 1);
}

}  // namespace
}  // namespace Quivane
