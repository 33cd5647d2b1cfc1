#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVGestureEventParameterTest : public ViewTest {};

TEST_F(QVGestureEventParameterTest, NewParameterHasUnitDistancesAndZeroAngles) {
  const QVGestureEventParameter parameter(ZoomEvent.GetID());
  EXPECT_EQ(ZoomEvent.GetID(), parameter.GetEventID());
  EXPECT_EQ(1.0, parameter.GetStartDistance());
  EXPECT_EQ(1.0, parameter.GetCurrentDistance());
  EXPECT_EQ(0.0, parameter.GetStartAngle());
  EXPECT_EQ(0.0, parameter.GetCurrentAngle());
  EXPECT_EQ(1, parameter.GetWindowState());
}

TEST_F(QVGestureEventParameterTest, RecordWrittenIntoAnEventReadsBack) {
  QVGestureEventParameter written(PanEvent.GetID());
  written.SetStartPosition(SPointD{1.5, 2.5});
  written.SetCurrentViewPosition(SPointD{-3, 4});
  written.SetCurrentDistance(7);
  written.SetCurrentAngle(-90);
  written.SetWindowStateFlag(2, 1);
  QVEvent event;
  written.WriteToEvent(event);
  const QVGestureEventParameter read(event);
  EXPECT_EQ(PanEvent.GetID(), read.GetEventID());
  EXPECT_EQ(1.5, read.GetStartPosition().x);
  EXPECT_EQ(4, read.GetCurrentViewPosition().y);
  EXPECT_EQ(7, read.GetCurrentDistance());
  EXPECT_EQ(-90, read.GetCurrentAngle());
  EXPECT_EQ(4, read.GetWindowState());
}

TEST_F(QVGestureEventParameterTest, ForeignKindWritesKindZeroAndNoRecord) {
  const QVNamedIdentifier other(nullptr, nullptr, 0);
  QVGestureEventParameter parameter(other.GetID());
  EXPECT_EQ(0, parameter.GetEventID());
  QVEvent event(PanEvent.GetID());
  parameter.WriteToEvent(event);
  EXPECT_EQ(0, event.GetEventID());
  QVGestureEventParameter::SGestureEventParameter stored;
  EXPECT_FALSE(event.GetValue(RecordKey(GestureEventParameterKey), stored));
  event.SetEventID(PanEvent.GetID());
  EXPECT_EQ(1.0, QVGestureEventParameter(event).GetStartDistance())
      << "a missing record reads as the defaults";
}

TEST_F(QVGestureEventParameterTest, GroupsAndBeginKinds) {
  struct SCase {
    const QVNamedIdentifier* kind;
    int32_t group;
    bool begin;
  };
  const SCase cases[] = {
      {&GestureBeginEvent, 0, false}, {&GestureEndEvent, 0, false}, {&PanBeginEvent, 1, true},
      {&PanEvent, 1, false},          {&PanEndEvent, 1, false},     {&ZoomBeginEvent, 2, true},
      {&ZoomEvent, 2, false},         {&ZoomEndEvent, 2, false},    {&RotateBeginEvent, 3, true},
      {&RotateEvent, 3, false},       {&RotateEndEvent, 3, false},
  };
  for (const SCase& c : cases) {
    EXPECT_TRUE(QVGestureEventParameter::IsGestureEvent(c.kind->GetID()));
    EXPECT_EQ(c.group, QVGestureEventParameter(c.kind->GetID()).GetGroup());
    EXPECT_EQ(c.begin, QVGestureEventParameter::IsGestureBegin(c.kind->GetID()));
  }
}

TEST_F(QVGestureEventParameterTest, WindowStateIsTheFirstStateSet) {
  QVGestureEventParameter parameter(PanEvent.GetID());
  parameter.SetWindowStateFlag(1, 1);
  parameter.SetWindowStateFlag(2, 1);
  EXPECT_EQ(3, parameter.GetWindowState());
  parameter.SetWindowStateFlag(0, 1);
  EXPECT_EQ(2, parameter.GetWindowState());
}

}  // namespace
}  // namespace Quivane
