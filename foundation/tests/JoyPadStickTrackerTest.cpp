#include <gtest/gtest.h>

#include "foundation/JoyPadSettings.h"
#include "foundation/JoyPadStickTracker.h"
#include "foundation/QVIdentifierRegistry.h"

using namespace Quivane;

namespace {

class JoyPadStickTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    JoyPadStickTracker::Create();
    left = JoyPadLeftStickEvent.GetID();
    right = JoyPadRightStickEvent.GetID();
  }
  void TearDown() override { JoyPadStickTracker::Destroy(); }

  // The left stick pushed by (dx, dy) from the centre, y down.
  static SJoyPadSticks Left(int dx, int dy, uint32_t device = 1) {
    SJoyPadSticks s;
    s.deviceId = device;
    s.leftX = static_cast<uint16_t>(0x7FFF + dx);
    s.leftY = static_cast<uint16_t>(0x7FFF + dy);
    return s;
  }

  SJoyPadStickResult Run(int mode, const SJoyPadSticks& s, int32_t kind = 0) {
    SJoyPadStickResult out;
    InterpretJoyPadStick(mode, kind ? kind : left, s, out);
    return out;
  }

  int32_t left = 0;
  int32_t right = 0;
};

}  // namespace

TEST_F(JoyPadStickTrackerTest, FullPushesGiveTheCompassPoints) {
  struct Case {
    int dx, dy;
    int16_t angle, direction;
  };
  const Case cases[] = {{0, -0x7FFF, 0, 1}, {0x8000, 0, 90, 2}, {0, 0x8000, 180, 3}, {-0x7FFF, 0, 270, 4}};
  for (const Case& c : cases) {
    const SJoyPadStickResult r = Run(kJoyPadFourDirections, Left(c.dx, c.dy));
    EXPECT_EQ(r.magnitude, 100) << c.dx << "," << c.dy;
    EXPECT_EQ(r.angle, c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(r.direction, c.direction) << c.dx << "," << c.dy;
  }
}

TEST_F(JoyPadStickTrackerTest, DeadZoneAndDiagonalBoundaries) {
  ASSERT_EQ(JoyPadSettings::GetDeadZone(), 1966);
  SJoyPadStickResult r = Run(kJoyPadFourDirections, Left(1966, -1966));
  EXPECT_EQ(r.magnitude, 0);
  EXPECT_EQ(r.angle, 0);
  EXPECT_EQ(r.direction, 0);
  // Half-way past the dead zone: (16383 - 1966) / (32767 - 1966) of the travel.
  r = Run(kJoyPadFourDirections, Left(0, -16383));
  EXPECT_EQ(r.magnitude, static_cast<int>(0.5 + 14417.0 / 30801.0 * 100.0));
  // Up-right at exactly 45 degrees is still up; one degree further is right.
  r = Run(kJoyPadFourDirections, Left(10000, -10000));
  EXPECT_EQ(r.angle, 45);
  EXPECT_EQ(r.direction, 1);
  r = Run(kJoyPadFourDirections, Left(14387, -13893));
  EXPECT_EQ(r.angle, 46);
  EXPECT_EQ(r.direction, 2);
}

TEST_F(JoyPadStickTrackerTest, DialTurnsAcrossNorthTakeTheShortWay) {
  // The stick at 350 degrees, then 10, then back to 350 (full pushes, radius 0x7FFF).
  const SJoyPadSticks at350 = Left(-5778, -32767);
  const SJoyPadSticks at10 = Left(5778, -32767);
  EXPECT_EQ(Run(kJoyPadDial, at350).rotation, 0);  // first report of this device
  EXPECT_EQ(Run(kJoyPadDial, at350).angle, 350);
  EXPECT_EQ(Run(kJoyPadDial, at10).rotation, 20);
  EXPECT_EQ(Run(kJoyPadDial, at350).rotation, -20);
  // A stick that is not fully pushed does not turn the dial.
  EXPECT_EQ(Run(kJoyPadDial, Left(2845, -16134)).rotation, 0);
}

TEST_F(JoyPadStickTrackerTest, SticksAndDevicesKeepSeparateHistories) {
  SJoyPadSticks s = Left(-5778, -32767, 7);
  Run(kJoyPadDial, s);
  // The right stick of the same device has never been pushed: no turn.
  s.rightX = 0x7FFF + 5778;
  s.rightY = 0x7FFF - 32767;
  EXPECT_EQ(Run(kJoyPadDial, s, right).rotation, 0);
  // Another device starts from an all-zero history.
  EXPECT_EQ(Run(kJoyPadDial, Left(5778, -32767, 8)).rotation, 0);
  EXPECT_EQ(Run(kJoyPadDial, Left(5778, -32767, 7)).rotation, 20);
}

TEST_F(JoyPadStickTrackerTest, OtherKindsAndMissingTrackerLeaveTheResultAlone) {
  SJoyPadStickResult out{1, 2, 3, 4};
  EXPECT_EQ(InterpretJoyPadStick(kJoyPadDial, left + right + 1, Left(0, -0x7FFF), out), kJoyPadDial);
  EXPECT_EQ(out.magnitude, 1);
  EXPECT_EQ(out.rotation, 4);
  JoyPadStickTracker::Destroy();
  EXPECT_EQ(InterpretJoyPadStick(5, left, Left(0, -0x7FFF), out), 5);
  EXPECT_EQ(out.angle, 2);
}

TEST(JoyPadSettings, DeadZoneTakesOnlyFiveToFiftyPercent) {
  JoyPadSettings::SetDeadZonePercent(4);
  EXPECT_EQ(JoyPadSettings::GetDeadZonePercent(), 6);
  JoyPadSettings::SetDeadZonePercent(50);
  EXPECT_EQ(JoyPadSettings::GetDeadZone(), 50 * 32767 / 100);
  JoyPadSettings::SetDeadZonePercent(51);
  EXPECT_EQ(JoyPadSettings::GetDeadZonePercent(), 50);
  JoyPadSettings::SetDeadZonePercent(6);
  EXPECT_EQ(JoyPadSettings::GetStickInterval(), 20);
}
