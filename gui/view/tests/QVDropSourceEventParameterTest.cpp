#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "gui/view/QVDropSourceEventParameter.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVDropSourceEventParameterTest : public ViewTest {};

TEST_F(QVDropSourceEventParameterTest, NewParameterCancelsAndUsesDefaultCursors) {
  const QVDropSourceEventParameter parameter(DropSourceQueryContinue.GetID());
  EXPECT_EQ(DropSourceQueryContinue.GetID(), parameter.GetEventID());
  EXPECT_EQ(QVDropSourceEventParameter::kCancel, parameter.GetDragAction());
  EXPECT_EQ(1, parameter.GetUseDefaultCursors());
  EXPECT_EQ(0, parameter.GetRecord().escape);
  EXPECT_EQ(0, parameter.GetRecord().dropEffect);
}

TEST_F(QVDropSourceEventParameterTest, RecordWrittenIntoAnEventReadsBackUnderItsKind) {
  for (const QVNamedIdentifier* kind :
       {&DropSourceDragging, &DropSourceQueryContinue, &DropSourceGiveFeedback}) {
    QVDropSourceEventParameter written(kind->GetID());
    written.SetPoint(SPointD{120.5, 40.25});
    written.SetButtons(1 | 4);
    written.SetModifierKeys(2);
    written.SetEscape(1);
    written.SetDragAction(QVDropSourceEventParameter::kDrop);
    written.SetDropEffect(2);
    written.SetUseDefaultCursors(0);
    QVEvent event;
    written.WriteToEvent(event);
    const QVDropSourceEventParameter read(event);
    EXPECT_EQ(kind->GetID(), read.GetEventID());
    EXPECT_EQ(120.5, read.GetRecord().x);
    EXPECT_EQ(40.25, read.GetRecord().y);
    EXPECT_EQ(5, read.GetRecord().buttons);
    EXPECT_EQ(2, read.GetRecord().modifierKeys);
    EXPECT_EQ(1, read.GetRecord().escape);
    EXPECT_EQ(QVDropSourceEventParameter::kDrop, read.GetDragAction());
    EXPECT_EQ(2, read.GetRecord().dropEffect);
    EXPECT_EQ(0, read.GetUseDefaultCursors());
    EXPECT_TRUE(IsDropSourceEventType(kind->GetID()));
  }
}

TEST_F(QVDropSourceEventParameterTest, PointIsTruncatedTowardZero) {
  QVDropSourceEventParameter parameter(DropSourceDragging.GetID());
  parameter.SetPoint(SPointD{10.9, -3.7});
  EXPECT_EQ((SPoint{10, -3}), parameter.GetPoint());
}

TEST_F(QVDropSourceEventParameterTest, ForeignKindWritesKindZeroAndNoRecord) {
  const QVNamedIdentifier other(nullptr, nullptr, 0);
  QVDropSourceEventParameter parameter(other.GetID());
  parameter.SetDragAction(QVDropSourceEventParameter::kContinue);
  QVEvent event(DropSourceDragging.GetID());
  parameter.WriteToEvent(event);
  EXPECT_EQ(0, event.GetEventID());
  QVDropSourceEventParameter::SDropSourceEventParameter stored;
  EXPECT_FALSE(event.GetValue(RecordKey(DropSourceEventParameterKey), stored));
  EXPECT_FALSE(IsDropSourceEventType(other.GetID()));
}

TEST_F(QVDropSourceEventParameterTest, EventOfAnotherKindOrWithoutRecordReadsAsDefaults) {
  QVDropSourceEventParameter written(DropSourceGiveFeedback.GetID());
  written.SetUseDefaultCursors(0);
  QVEvent event;
  written.WriteToEvent(event);
  const QVNamedIdentifier other(nullptr, nullptr, 0);
  event.SetEventID(other.GetID());
  const QVDropSourceEventParameter foreign(event);
  EXPECT_EQ(0, foreign.GetEventID());
  EXPECT_EQ(1, foreign.GetUseDefaultCursors());

  QVEvent mistyped(DropSourceGiveFeedback.GetID());
  mistyped.SetValue(RecordKey(DropSourceEventParameterKey), int32_t{0});
  const QVDropSourceEventParameter read(mistyped);
  EXPECT_EQ(DropSourceGiveFeedback.GetID(), read.GetEventID());
  EXPECT_EQ(1, read.GetUseDefaultCursors());
}

}  // namespace
}  // namespace Quivane
