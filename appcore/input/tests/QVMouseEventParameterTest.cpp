#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/HeldModifiers.h"
#include "appcore/input/PointerEventConversion.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/QVWheelNotchCarry.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVMouseEventParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { SetHeldModifiersProbe(nullptr); }
};

// A view whose origin lies at offset in its window.
class OffsetView : public QVViewInterface {
 public:
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return valueStore; }
  QVVault valueStore;
  explicit OffsetView(SPointD offset) : m_offset(offset) {}
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  SPointD ConvertFromWindow(const SPointD& p) const override {
    return SPointD{p.x - m_offset.x, p.y - m_offset.y};
  }
  SPointD ConvertToWindow(const SPointD& p) const override {
    return SPointD{p.x + m_offset.x, p.y + m_offset.y};
  }

 private:
  SPointD m_offset;
};

TEST_F(QVMouseEventParameterTest, RecordRoundTripsThroughAnEventUnderItsKey) {
  QVMouseEventParameter written(MouseLeftDownEvent.GetID());
  written.SetWindowPosition(SPointD{10.25, 20.5});
  written.SetViewPosition(SPointD{3.0, 4.0});
  written.SetButtons(1);
  written.SetPressure(0.75);
  written.SetTime(123456789012ull);
  written.SetAzimuth(45);
  written.SetAltitude(30);
  written.SetRotation(270);
  written.SetCursorType(3);
  written.SetPenButtons(6);
  written.SetModifierKeys(kModifierShift | kModifierCtrl);
  written.SetSmoothedPosition(SPointD{9.0, 19.0});
  written.SetSmoothedPressure(0.5);
  written.SetSourceEventID(77);
  QVEvent event;
  written.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), MouseLeftDownEvent.GetID());
  QVMouseEventParameter::SMouseEventParameter stored;
  ASSERT_TRUE(event.GetValue(static_cast<uint32_t>(MouseEventKey.GetID()), stored));
  EXPECT_DOUBLE_EQ(stored.windowX, 10.25);

  const QVMouseEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), MouseLeftDownEvent.GetID());
  EXPECT_EQ(read.GetWindowPosition(), (SPointD{10.25, 20.5}));
  EXPECT_EQ(read.GetViewPosition(), (SPointD{3.0, 4.0}));
  EXPECT_EQ(read.GetButtonMask(), 1u);
  EXPECT_DOUBLE_EQ(read.GetPressure(), 0.75);
  EXPECT_EQ(read.GetTime(), 123456789012ull);
  EXPECT_EQ(read.GetAzimuth(), 45);
  EXPECT_EQ(read.GetAltitude(), 30);
  EXPECT_EQ(read.GetRotation(), 270);
  EXPECT_EQ(read.GetCursorType(), 3);
  EXPECT_EQ(read.GetPenButtons(), 6u);
  EXPECT_EQ(read.GetModifierKeys(), kModifierShift | kModifierCtrl);
  EXPECT_EQ(read.GetSmoothedPosition(), (SPointD{9.0, 19.0}));
  EXPECT_DOUBLE_EQ(read.GetSmoothedPressure(), 0.5);
  EXPECT_EQ(read.GetSourceEventID(), 77);
}

TEST_F(QVMouseEventParameterTest, EmptyRecordIsZeroWithAnUprightPen) {
  const QVMouseEventParameter empty;
  EXPECT_EQ(empty.GetEventID(), 0);
  EXPECT_EQ(empty.GetAltitude(), 90);
  EXPECT_EQ(empty.GetRotation(), 0);
  EXPECT_EQ(empty.GetAzimuth(), 0);
  EXPECT_DOUBLE_EQ(empty.GetPressure(), 0.0);
  EXPECT_EQ(empty.GetCursorType(), 0);
}

TEST_F(QVMouseEventParameterTest, ParameterOfAnotherClassesIdHasIdZeroAndWritesNoRecord) {
  QVMouseEventParameter parameter(KeyDownEvent.GetID());
  EXPECT_EQ(parameter.GetEventID(), 0);
  parameter.SetPressure(0.5);
  QVEvent event(KeyDownEvent.GetID());
  parameter.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);
  EXPECT_FALSE(event.GetParameters().Contains(static_cast<uint32_t>(MouseEventKey.GetID())));
  EXPECT_FALSE(parameter.SetEventID(KeyUpEvent.GetID()));
  EXPECT_TRUE(parameter.SetEventID(MouseWheelEvent.GetID()));
  EXPECT_EQ(parameter.GetEventID(), MouseWheelEvent.GetID());
}

TEST_F(QVMouseEventParameterTest, ReadingAKeyboardEventResetsEverything) {
  QVMouseEventParameter parameter(MouseMoveEvent.GetID());
  parameter.SetPressure(0.9);
  parameter.SetAltitude(12);
  QVEvent keyEvent(KeyDownEvent.GetID());
  parameter.ReadFromEvent(keyEvent);
  EXPECT_EQ(parameter.GetEventID(), 0);
  EXPECT_DOUBLE_EQ(parameter.GetPressure(), 0.0);
  EXPECT_EQ(parameter.GetAltitude(), 90);
}

TEST_F(QVMouseEventParameterTest, PointsAreTruncatedTowardZero) {
  QVMouseEventParameter parameter(MouseMoveEvent.GetID());
  parameter.SetViewPosition(SPointD{-0.5, 2.9});
  parameter.SetWindowPosition(SPointD{-1.7, 3.2});
  EXPECT_EQ(parameter.GetPoint(), (SPoint{0, 2}));
  EXPECT_EQ(parameter.GetWindowPoint(), (SPoint{-1, 3}));
}

TEST_F(QVMouseEventParameterTest, InputCategories) {
  const struct {
    const QVNamedIdentifier* event;
    int32_t category;
    bool secondary;
  } cases[] = {
      {&MouseMoveEvent, 1, false},
      {&MouseEnterEvent, 1, false},
      {&MouseLeaveEvent, 1, false},
      {&MouseLeftDownEvent, 2, false},
      {&MouseLeftDoubleClickEvent, 2, false},
      {&MouseLeftUpEvent, 2, false},
      {&MouseRightDownEvent, 2, true},
      {&MouseRightDoubleClickEvent, 2, true},
      {&MouseRightUpEvent, 2, true},
      {&MouseMiddleDownEvent, 2, false},
      {&MouseMiddleDoubleClickEvent, 2, false},
      {&MouseMiddleUpEvent, 2, false},
      {&MouseWheelEvent, 3, false},
      {&ContextMenuPressEvent, 0, false},
      {&ContextMenuEvent, 0, false},
      {&MouseCaptureLostEvent, 0, false},
  };
  for (const auto& c : cases) {
    const QVMouseEventParameter parameter(c.event->GetID());
    EXPECT_EQ(parameter.GetEventID(), c.event->GetID());
    EXPECT_EQ(parameter.GetInputCategory(), c.category) << c.event->GetID();
    EXPECT_EQ(parameter.IsSecondaryButtonEvent(), c.secondary) << c.event->GetID();
  }
}

TEST_F(QVMouseEventParameterTest, WindowStateCategoryTakesTheFirstStateSet) {
  const struct {
    int32_t state1, state2, state3, category;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {1, 0, 1, 2}, {0, 1, 1, 3}, {0, 0, 1, 4}, {1, 1, 1, 2}};
  for (const auto& c : cases) {
    QVMouseEventParameter parameter(MouseMoveEvent.GetID());
    parameter.SetWindowState1(c.state1);
    parameter.SetWindowState2(c.state2);
    parameter.SetWindowState3(c.state3);
    EXPECT_EQ(parameter.GetWindowStateCategory(), c.category) << c.state1 << c.state2 << c.state3;
  }
}

TEST_F(QVMouseEventParameterTest, ConvertToViewMovesViewAndSmoothedPositions) {
  auto source = std::make_shared<OffsetView>(SPointD{10.0, 20.0});
  auto target = std::make_shared<OffsetView>(SPointD{100.0, 50.0});
  QVMouseEventParameter parameter(MouseMoveEvent.GetID());
  parameter.SetWindowPosition(SPointD{150.5, 75.25});
  parameter.SetViewPosition(SPointD{140.5, 55.25});
  parameter.SetSmoothedPosition(SPointD{140.0, 55.0});  // in source's coordinates
  ASSERT_TRUE(parameter.ConvertToView(target, source));
  EXPECT_EQ(parameter.GetViewPosition(), (SPointD{50.5, 25.25}));
  EXPECT_EQ(parameter.GetSmoothedPosition(), (SPointD{50.0, 25.0}));
  EXPECT_EQ(parameter.GetWindowPosition(), (SPointD{150.5, 75.25}));
}

TEST_F(QVMouseEventParameterTest, ConvertToViewWithAGoneViewChangesNothing) {
  auto target = std::make_shared<OffsetView>(SPointD{100.0, 50.0});
  std::weak_ptr<QVViewInterface> gone;
  {
    auto source = std::make_shared<OffsetView>(SPointD{10.0, 20.0});
    gone = source;
  }
  QVMouseEventParameter parameter(MouseMoveEvent.GetID());
  parameter.SetWindowPosition(SPointD{150.5, 75.25});
  parameter.SetViewPosition(SPointD{1.0, 2.0});
  parameter.SetSmoothedPosition(SPointD{3.0, 4.0});
  EXPECT_FALSE(parameter.ConvertToView(target, gone));
  EXPECT_FALSE(parameter.ConvertToView(gone, target));
  EXPECT_EQ(parameter.GetViewPosition(), (SPointD{1.0, 2.0}));
  EXPECT_EQ(parameter.GetSmoothedPosition(), (SPointD{3.0, 4.0}));
  EXPECT_EQ(parameter.GetWindowPosition(), (SPointD{150.5, 75.25}));
}

TEST_F(QVMouseEventParameterTest, WheelCarryGivesWholeNotchesAndKeepsTheRest) {
  QVWheelNotchCarry up;
  std::vector<int32_t> notches;
  for (int i = 0; i < 5; ++i) notches.push_back(up.AddVerticalDelta(30));
  EXPECT_EQ(notches, (std::vector<int32_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(up.GetRemainder(), 30);

  QVWheelNotchCarry down;
  EXPECT_EQ(down.AddVerticalDelta(-90), 0);
  EXPECT_EQ(down.AddVerticalDelta(-90), -1);
  EXPECT_EQ(down.GetRemainder(), -60);

  QVWheelNotchCarry big;
  EXPECT_EQ(big.AddVerticalDelta(370), 3);
  EXPECT_EQ(big.GetRemainder(), 10);
}

TEST_F(QVMouseEventParameterTest, NativeKindsMapToPointerEvents) {
  const struct {
    int32_t kind;
    int32_t id;
  } cases[] = {
      {1, MouseMoveEvent.GetID()},
      {2, MouseEnterEvent.GetID()},
      {3, MouseLeaveEvent.GetID()},
      {4, MouseLeftDownEvent.GetID()},
      {5, MouseLeftDoubleClickEvent.GetID()},
      {6, MouseLeftUpEvent.GetID()},
      {7, MouseRightDownEvent.GetID()},
      {8, MouseRightDoubleClickEvent.GetID()},
      {9, MouseRightUpEvent.GetID()},
      {10, MouseMiddleDownEvent.GetID()},
      {11, MouseMiddleDoubleClickEvent.GetID()},
      {12, MouseMiddleUpEvent.GetID()},
      {13, MouseWheelEvent.GetID()},
      {14, MouseCaptureLostEvent.GetID()},
      {0, 0},
      {15, 0},  // the cursor query is answered by the window
      {-3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MouseEventIdFromNativeKind(c.kind), c.id) << c.kind;
}

TEST_F(QVMouseEventParameterTest, PenKindsMapToPointerEvents) {
  const struct {
    uint32_t kind;
    int32_t id;
  } cases[] = {
      {1, MouseMoveEvent.GetID()},
      {2, 0},
      {3, 0},
      {4, MouseLeftDownEvent.GetID()},
      {5, MouseLeftDoubleClickEvent.GetID()},
      {6, MouseLeftUpEvent.GetID()},
      {7, MouseLeftDownEvent.GetID()},
      {8, MouseLeftDoubleClickEvent.GetID()},
      {9, MouseLeftUpEvent.GetID()},
      {0, 0},
      {10, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MouseEventIdFromPenKind(c.kind), c.id) << c.kind;
}

TEST_F(QVMouseEventParameterTest, NativeMouseRecordBecomesAParameter) {
  SetHeldModifiersProbe([]() -> uint32_t { return kModifierCtrl; });
  SNativePointerRecord record;
  record.kind = 13;
  record.x = -4;
  record.y = 7;
  record.buttons = 4;
  record.horizontalDelta = 60;
  record.verticalDelta = -240;
  record.wheelNotches = -2;
  record.modifierKeys = kModifierShift;
  record.time = 5000;
  const QVMouseEventParameter parameter = MakeMouseEventParameter(record);
  EXPECT_EQ(parameter.GetEventID(), MouseWheelEvent.GetID());
  EXPECT_EQ(parameter.GetWindowPosition(), (SPointD{-4.0, 7.0}));
  EXPECT_EQ(parameter.GetViewPosition(), (SPointD{-4.0, 7.0}));
  EXPECT_EQ(parameter.GetSmoothedPosition(), (SPointD{-4.0, 7.0}));
  EXPECT_EQ(parameter.GetButtonMask(), 4u);
  EXPECT_EQ(parameter.GetWheelNotches(), -2);
  EXPECT_DOUBLE_EQ(parameter.GetHorizontalWheel(), 0.5);
  EXPECT_DOUBLE_EQ(parameter.GetVerticalWheel(), -2.0);
  EXPECT_DOUBLE_EQ(parameter.GetThirdWheel(), 0.0);
  EXPECT_EQ(parameter.GetModifierKeys(), kModifierShift | kModifierCtrl);
  EXPECT_DOUBLE_EQ(parameter.GetPressure(), 1.0);
  EXPECT_DOUBLE_EQ(parameter.GetSmoothedPressure(), 1.0);
  EXPECT_EQ(parameter.GetAltitude(), 90);
  EXPECT_EQ(parameter.GetCursorType(), 1);
  EXPECT_EQ(parameter.GetTime(), 5000u);
}

TEST_F(QVMouseEventParameterTest, PenPacketBecomesAParameterWithButtonsFollowingPressure) {
  SQVDigitizerPacket packet;
  packet.x = 500.75;
  packet.y = 300.5;
  packet.pressure = 0.0;
  packet.cursorType = 2;
  packet.azimuth = 120;
  packet.altitude = 60;
  packet.rotation = 15;
  packet.buttons = 2;
  packet.modifierKeys = kModifierAlt;
  packet.time = 900;
  const SDigitizerPacketQueueExtraParameter processed{498.5, 301.0, 0.25};
  const SPointD clientOrigin{400.0, 200.0};

  const QVMouseEventParameter lifted = MakePenEventParameter(kPenPacketMove, packet, processed, clientOrigin);
  EXPECT_EQ(lifted.GetEventID(), MouseMoveEvent.GetID());
  EXPECT_EQ(lifted.GetButtonMask(), 0u);
  EXPECT_EQ(lifted.GetWindowPosition(), (SPointD{100.75, 100.5}));
  EXPECT_EQ(lifted.GetViewPosition(), (SPointD{100.75, 100.5}));
  EXPECT_EQ(lifted.GetSmoothedPosition(), (SPointD{98.5, 101.0}));
  EXPECT_DOUBLE_EQ(lifted.GetSmoothedPressure(), 0.25);
  EXPECT_EQ(lifted.GetAzimuth(), 120);
  EXPECT_EQ(lifted.GetAltitude(), 60);
  EXPECT_EQ(lifted.GetRotation(), 15);
  EXPECT_EQ(lifted.GetCursorType(), 2);
  EXPECT_EQ(lifted.GetPenButtons(), 2u);
  EXPECT_EQ(lifted.GetModifierKeys(), kModifierAlt);
  EXPECT_EQ(lifted.GetTime(), 900u);
  EXPECT_EQ(lifted.GetWheelNotches(), 0);

  packet.pressure = 0.3;
  EXPECT_EQ(MakePenEventParameter(kPenPacketTipDown, packet, processed, clientOrigin).GetButtonMask(), 1u);
  EXPECT_EQ(MakePenEventParameter(kPenPacketProximityEnter, packet, processed, clientOrigin).GetEventID(), 0);
}

}  // namespace
}  // namespace Quivane
