#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/QVTimerEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVTimerEventParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
};

TEST_F(QVTimerEventParameterTest, ARecordWrittenIntoAnEventReadsBack) {
  QVTimerEventParameter written;
  written.SetTimerID(12);
  written.SetCurrentTime(QVTimeSecond::FromMilliseconds(30));
  written.SetStartTime(QVTimeSecond::FromMilliseconds(10));
  written.SetInterval(QVTimeSecond::FromMilliseconds(5));
  QVEvent event(1);
  written.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), TimerEvent.GetID());

  QVTimerEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), TimerEvent.GetID());
  EXPECT_EQ(read.GetTimerID(), 12u);
  EXPECT_EQ(read.GetCurrentTime().GetMilliseconds(), 30);
  EXPECT_EQ(read.GetStartTime().GetMilliseconds(), 10);
  EXPECT_EQ(read.GetInterval().GetMilliseconds(), 5);
}

TEST_F(QVTimerEventParameterTest, AKindOtherThanTheTimerKindGivesKindZero) {
  EXPECT_EQ(QVTimerEventParameter(TimerEvent.GetID()).GetEventID(), TimerEvent.GetID());
  QVTimerEventParameter other(TimerEvent.GetID() + 1);
  EXPECT_EQ(other.GetEventID(), 0);
  QVEvent event(TimerEvent.GetID());
  other.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);
}

TEST_F(QVTimerEventParameterTest, AnEventOfAnotherKindOrWithoutARecordGivesTheDefaults) {
  QVTimerEventParameter written;
  written.SetTimerID(12);
  written.SetInterval(QVTimeSecond::FromMilliseconds(5));
  QVEvent otherKind;
  written.WriteToEvent(otherKind);
  otherKind.SetEventID(TimerEvent.GetID() + 1);
  QVEvent noRecord(TimerEvent.GetID());

  QVTimerEventParameter fromOther(otherKind);
  EXPECT_EQ(fromOther.GetEventID(), 0);
  EXPECT_EQ(fromOther.GetTimerID(), 0u);
  EXPECT_EQ(fromOther.GetInterval(), QVTimeSecond());
  QVTimerEventParameter fromEmpty(noRecord);
  EXPECT_EQ(fromEmpty.GetEventID(), TimerEvent.GetID());
  EXPECT_EQ(fromEmpty.GetTimerID(), 0u);
}

}  // namespace
}  // namespace Quivane
