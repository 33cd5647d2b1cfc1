#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"
#include "gui/view/QVDisplayEventParameter.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVDisplayEventParameterTest : public ViewTest {};

TEST_F(QVDisplayEventParameterTest, EachDisplayKindIsWrittenWithItsRecord) {
  for (const QVNamedIdentifier* kind : {&DisplaySettingsChangeEvent, &DisplayResolutionChangeEvent}) {
    QVDisplayEventParameter parameter;
    parameter.SetEventKind(kind->GetID());
    QVEvent event;
    parameter.WriteToEvent(event);
    EXPECT_EQ(kind->GetID(), event.GetEventID());
    QVDisplayEventParameter::SDisplayEventParameter stored;
    EXPECT_TRUE(event.GetValue(RecordKey(DisplayEventParameterKey), stored));
  }
  EXPECT_NE(DisplaySettingsChangeEvent.GetID(), DisplayResolutionChangeEvent.GetID());
}

TEST_F(QVDisplayEventParameterTest, ForeignKindBecomesKindZero) {
  const QVNamedIdentifier other(nullptr, nullptr, 0);
  QVDisplayEventParameter parameter;
  parameter.SetEventKind(DisplaySettingsChangeEvent.GetID());
  parameter.SetEventKind(other.GetID());
  EXPECT_EQ(0, parameter.GetEventID());
  QVEvent event(other.GetID());
  parameter.WriteToEvent(event);
  EXPECT_EQ(0, event.GetEventID());
  EXPECT_FALSE(QVDisplayEventParameter::IsDisplayEvent(other.GetID()));
}

}  // namespace
}  // namespace Quivane
