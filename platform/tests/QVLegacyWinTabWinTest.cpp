#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "appcore/input/PenSinkState.h"
#include "platform/pen/QVLegacyWinTabWin.h"
#include "platform/pen/TabletInput.h"

namespace Quivane::Legacy {
namespace {

// Devices as the X input extension would list them; the test plays their events.
class ScriptedPenDevices : public QVPenDeviceSource {
 public:
  std::vector<SPenDevice> ListPenDevices() override { return devices; }
  void SelectDevice(int32_t deviceId, bool on) override { selected[deviceId] = on; }

  std::vector<SPenDevice> devices;
  std::map<int32_t, bool> selected;
};

SPenDevice Tablet(int32_t id, const char* name) {
  SPenDevice d;
  d.id = id;
  d.name = name;
  d.x = {true, 0.0, 16000.0};
  d.y = {true, 0.0, 10000.0};
  d.pressure = {true, 0.0, 1024.0};
  return d;
}

SPenDeviceRecord Motion(int32_t device, double pressure, uint32_t time) {
  SPenDeviceRecord r;
  r.deviceId = device;
  r.rootX = 100.25 + time;
  r.rootY = 50.75;
  r.pressure = pressure;
  r.time = time;
  return r;
}

class QVLegacyWinTabWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTabletInputState();
    CreatePenSink();
    CreateDigitizerPacketQueue();
    GetDigitizerPacketQueue()->SetCorrection(0, 0, 0, 0);
    SetPenPacketWindowHook(
        [this](uint32_t kind, const SQVDigitizerPacket& p, const SDigitizerPacketQueueExtraParameter&) {
          kinds.push_back(kind);
          packets.push_back(p);
        });
  }
  void TearDown() override {
    SetPenPacketWindowHook({});
    DestroyDigitizerPacketQueue();
    DestroyPenSink();
    ResetTabletInputState();
  }

  // Enter, five pressured packets, the lift and leave, 20 ms apart.
  void PlayStroke(QVLegacyWinTabWin& pen, int32_t device, bool withProximity) {
    uint32_t time = 1000;
    if (withProximity) pen.HandleDeviceRecord({SPenDeviceRecord::kProximityIn, device});
    for (double pressure : {100.0, 200.0, 300.0, 400.0, 500.0, 0.0}) {
      pen.HandleDeviceRecord(Motion(device, pressure, time));
      time += 20;
    }
    if (withProximity) pen.HandleDeviceRecord({SPenDeviceRecord::kProximityOut, device});
  }

  ScriptedPenDevices devices;
  std::vector<uint32_t> kinds;
  std::vector<SQVDigitizerPacket> packets;
};

TEST_F(QVLegacyWinTabWinTest, DeviceRecordsReachTheWindowAsAStroke) {
  devices.devices = {Tablet(11, "Wacom Intuos Pro M Pen stylus")};
  QVLegacyWinTabWin pen(&devices);
  ASSERT_EQ(pen.Open(), 1);
  EXPECT_EQ(pen.Open(), 0);
  EXPECT_TRUE(devices.selected[11]);
  PlayStroke(pen, 11, true);
  std::vector<uint32_t> expected{kPenPacketProximityEnter, kPenPacketTipDown};
  expected.insert(expected.end(), 4, kPenPacketMove);
  expected.insert(expected.end(), {kPenPacketTipUp, kPenPacketProximityLeave});
  EXPECT_EQ(kinds, expected);
  // Without area mapping the packets sit where the system put the pointer, fraction kept.
  ASSERT_GE(packets.size(), 2u);
  EXPECT_DOUBLE_EQ(packets[1].x, 1100.25);
  EXPECT_EQ(packets[1].screenX, 1100);
  EXPECT_DOUBLE_EQ(packets[1].pressure, 100.0 / 1024.0);
  EXPECT_EQ(packets[1].cursorType, 2);
}

TEST_F(QVLegacyWinTabWinTest, OnlyNonWacomDevicesGetProximityFromPressure) {
  devices.devices = {Tablet(11, "WALTOP International Corp. Slim Tablet Pen"),
                     Tablet(12, "WACOM Bamboo Pen")};
  QVLegacyWinTabWin pen(&devices);
  pen.Open();
  ASSERT_EQ(pen.GetContexts().size(), 2u);
  EXPECT_EQ(pen.GetContexts()[0].vendorKind, kVendorWaltop);
  EXPECT_EQ(pen.GetContexts()[1].vendorKind, kVendorWacom);
  pen.HandleDeviceRecord(Motion(11, 0.0, 1000));
  pen.HandleDeviceRecord(Motion(11, 300.0, 1020));
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketMove, kPenPacketProximityEnter, kPenPacketTipDown}));
  pen.HandleDeviceRecord({SPenDeviceRecord::kProximityOut, 11});
  pen.HandleDeviceRecord(Motion(11, 0.0, 1040));
  kinds.clear();
  pen.HandleDeviceRecord(Motion(12, 300.0, 1060));
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketTipDown}));
}

TEST_F(QVLegacyWinTabWinTest, DeactivationSendsOneLeaveAndDropsTheDevices) {
  devices.devices = {Tablet(11, "Wacom Pen"), Tablet(12, "Wacom Pen eraser")};
  QVLegacyWinTabWin pen(&devices);
  pen.Open();
  pen.HandleDeviceRecord({SPenDeviceRecord::kProximityIn, 11});
  kinds.clear();
  pen.SetActive(0);
  pen.SetActive(0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketProximityLeave}));
  EXPECT_FALSE(devices.selected[11]);
  EXPECT_FALSE(devices.selected[12]);
  pen.SetActive(1);
  EXPECT_TRUE(devices.selected[11]);
  EXPECT_TRUE(devices.selected[12]);
}

TEST_F(QVLegacyWinTabWinTest, AtMostTenContextsNamedInOrder) {
  for (int32_t id = 0; id < 12; ++id) devices.devices.push_back(Tablet(id, "Tablet Pen"));
  devices.devices[3].pressure.present = false;  // a plain mouse with absolute axes
  QVLegacyWinTabWin pen(&devices);
  pen.Open();
  const auto& contexts = pen.GetContexts();
  ASSERT_EQ(contexts.size(), 10u);
  EXPECT_EQ(contexts[0].name, "WinTabContext_0");
  EXPECT_EQ(contexts[3].deviceId, 4);
  EXPECT_EQ(contexts[9].name, "WinTabContext_9");
  EXPECT_FALSE(devices.selected.count(3));
  pen.Close();
  EXPECT_TRUE(pen.GetContexts().empty());
  EXPECT_FALSE(devices.selected[0]);
}

TEST_F(QVLegacyWinTabWinTest, WithoutDeviceSourceThereIsNoPenInput) {
  QVLegacyWinTabWin pen(nullptr);
  EXPECT_EQ(pen.Open(), 0);
  EXPECT_EQ(pen.Reopen(), 0);
}

TEST_F(QVLegacyWinTabWinTest, EraserDeviceStoresTheCursorWhileSuppressed) {
  devices.devices = {Tablet(12, "Wacom Pen eraser")};
  QVLegacyWinTabWin pen(&devices);
  pen.Open();
  SetPenSuppressed(1);
  pen.HandleDeviceRecord(Motion(12, 300.0, 1000));
  EXPECT_EQ(IsCursorEraser(), 1);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketEraserDown}));
}

WinTabContextRecord AxesContext() {
  WinTabContextRecord c;
  c.pressureMaximum = 1024;
  c.azimuthMaximum = 3599;
  c.altitudeMaximum = 900;
  c.twistMaximum = 3599;
  return c;
}

TEST(WinTabPacketConversionTest, OrientationAndCursorTable) {
  ResetTabletInputState();
  struct Case {
    int32_t azimuth, altitude, twist;
    uint32_t cursor;
    int32_t wantAzimuth, wantAltitude, wantTwist, wantCursor;
  };
  const Case cases[] = {
      {3590, -450, 900, 4, 179, 45, 270, 2},
      {0, 900, 0, 5, 180, 90, 0, 3},
      {1795, 451, 3595, 3, 0, 45, 0, 1},  // 179.5 rounds away from zero to 180
      {-100, 0, -900, 1, 170, 0, 90, 2},  // remainders keep the dividend's sign
  };
  for (const Case& c : cases) {
    SWinTabPacket p;
    p.orAzimuth = c.azimuth;
    p.orAltitude = c.altitude;
    p.orTwist = c.twist;
    p.pkCursor = c.cursor;
    const SQVDigitizerPacket out = QVLegacyWinTabWin::ConvertPacket(p, AxesContext(), 0.0, 0.0);
    EXPECT_EQ(out.azimuth, c.wantAzimuth) << c.azimuth;
    EXPECT_EQ(out.altitude, c.wantAltitude) << c.altitude;
    EXPECT_EQ(out.rotation, c.wantTwist) << c.twist;
    EXPECT_EQ(out.cursorType, c.wantCursor) << c.cursor;
  }
}

TEST(WinTabPacketConversionTest, MissingAxesGiveTheNeutralValues) {
  ResetTabletInputState();
  SWinTabPacket p;
  p.orAzimuth = 900;
  p.orAltitude = 300;
  p.orTwist = 900;
  p.pkNormalPressure = 77;
  const SQVDigitizerPacket out = QVLegacyWinTabWin::ConvertPacket(p, WinTabContextRecord{}, 0.0, 0.0);
  EXPECT_EQ(out.pressure, 1.0);
  EXPECT_EQ(out.azimuth, 0);
  EXPECT_EQ(out.altitude, 90);
  EXPECT_EQ(out.rotation, 0);
}

TEST(WinTabPacketConversionTest, PressureIsNotOffsetByTheMinimum) {
  ResetTabletInputState();
  WinTabContextRecord c;
  c.pressureMinimum = 24;
  c.pressureMaximum = 1048;
  SWinTabPacket p;
  p.pkNormalPressure = 512;
  EXPECT_DOUBLE_EQ(QVLegacyWinTabWin::ConvertPacket(p, c, 0, 0).pressure, 0.5);
}

TEST(WinTabPacketConversionTest, MappedPositionFloorsWithTolerance) {
  ResetTabletInputState();
  WinTabContextRecord c;
  c.mapped = true;
  c.tablet = {0, 0, 16000, 10000};
  c.screen = {-1920, 0, 0, 1200};
  SWinTabPacket p;
  p.pkX = 4000;
  p.pkY = 2500;
  SQVDigitizerPacket out = QVLegacyWinTabWin::ConvertPacket(p, c, 5.0, 6.0);
  EXPECT_DOUBLE_EQ(out.x, -1440.0);
  EXPECT_DOUBLE_EQ(out.y, 300.0);
  EXPECT_EQ(out.screenX, -1440);
  p.pkX = 3999;  // -1440.48: the pixel to its left
  out = QVLegacyWinTabWin::ConvertPacket(p, c, 5.0, 6.0);
  EXPECT_EQ(out.screenX, -1441);
  // Mouse mode takes the pointer as it is.
  SetTabletMouseMode(1);
  out = QVLegacyWinTabWin::ConvertPacket(p, c, 5.5, 6.0);
  EXPECT_EQ(out.x, 5.5);
  EXPECT_EQ(out.screenX, 5);
  ResetTabletInputState();
}

TEST(WinTabPacketConversionTest, ZeroTabletExtentMapsToThePointer) {
  ResetTabletInputState();
  WinTabContextRecord c;
  c.mapped = true;
  c.tablet = {0, 0, 0, 10000};
  c.screen = {0, 0, 1920, 1200};
  SWinTabPacket p;
  p.pkX = 10;
  const SQVDigitizerPacket out = QVLegacyWinTabWin::ConvertPacket(p, c, 33.5, 44.0);
  EXPECT_EQ(out.x, 33.5);
  EXPECT_EQ(out.y, 44.0);
}

TEST(WinTabAreaMappingTest, ProportionsEnlargeTheScreenArea) {
  const std::vector<SMonitor> monitors{{{0, 0, 1600, 1200}, {}}, {{1600, 0, 3520, 1080}, {}}};
  struct Case {
    STabletAreaSettings settings;
    SRect tablet;
    SRect want;
  };
  const Case cases[] = {
      {{0, 1, 0}, {0, 0, 16000, 10000}, {0, 0, 1920, 1200}},
      {{1, 1, 0}, {0, 0, 16000, 10000}, {0, 0, 1600, 1200}},
      {{1, 1, 7}, {0, 0, 16000, 10000}, {0, 0, 1600, 1200}},  // past the count: the first monitor
      {{1, 0, 0}, {0, 0, 16000, 10000}, {0, 0, 3520, 1200}},
      {{0, 1, 1}, {0, 0, 10000, 10000}, {1600, 0, 3520, 1920}},  // square tablet, wide monitor
  };
  for (const Case& c : cases) {
    SRect screen;
    SRect tablet = c.tablet;
    QVLegacyWinTabWin::ComputeMapping(c.settings, monitors, screen, tablet);
    EXPECT_EQ(screen, c.want) << c.settings.inputAreaMode << c.settings.outputAreaMode;
    EXPECT_EQ(tablet, c.tablet);
  }
}

TEST(WinTabPacketBuildTest, TiltAndWheelBecomeTenthsOfADegree) {
  WinTabContextRecord c = AxesContext();
  c.wheelMinimum = 0.0;
  c.wheelMaximum = 1000.0;
  c.cursor = 2;
  SPenDeviceRecord r;
  r.tiltX = 30.0;  // leaning right: a quarter turn clockwise from the top
  r.tiltY = 0.0;
  r.wheel = 250.0;
  r.pressure = 511.6;
  const SWinTabPacket p = QVLegacyWinTabWin::BuildPacket(r, c);
  EXPECT_EQ(p.orAzimuth, 900);
  EXPECT_EQ(p.orAltitude, 600);
  EXPECT_EQ(p.orTwist, 900);
  EXPECT_EQ(p.pkNormalPressure, 512u);
  EXPECT_EQ(p.pkCursor, 2u);
}

TEST(TabletInputTest, StartOpensTheInstalledDevicesAndAStrokeArrives) {
  ResetTabletInputState();
  ScriptedPenDevices devices;
  devices.devices = {Tablet(21, "Wacom Pen")};
  QVLegacyWinTabWin::SetDeviceSource(&devices);
  InitializeTabletInput();
  ASSERT_NE(GetPenSink(), nullptr);
  ASSERT_NE(GetDigitizerPacketQueue(), nullptr);
  ASSERT_EQ(GetTabletContext(), QVLegacyWinTabWin::GetInstance());
  EXPECT_EQ(QVLegacyWinTabWin::GetInstance()->GetContexts().size(), 1u);
  std::vector<uint32_t> kinds;
  SetPenPacketWindowHook([&](uint32_t kind, const SQVDigitizerPacket&,
                             const SDigitizerPacketQueueExtraParameter&) { kinds.push_back(kind); });
  QVLegacyWinTabWin::GetInstance()->HandleDeviceRecord({SPenDeviceRecord::kProximityIn, 21});
  ForwardTabletApplicationState(0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketProximityEnter, kPenPacketProximityLeave}));
  EXPECT_FALSE(devices.selected[21]);
  // A second device appears; the refresh opens it too.
  devices.devices.push_back(Tablet(22, "Wacom Pen eraser"));
  RefreshTabletContext(0);
  EXPECT_EQ(QVLegacyWinTabWin::GetInstance()->GetContexts().size(), 2u);
  ShutdownTabletInput();
  EXPECT_EQ(GetPenSink(), nullptr);
  EXPECT_EQ(GetTabletContext(), nullptr);
  EXPECT_FALSE(devices.selected[21]);
  SetPenPacketWindowHook({});
  ResetTabletInputState();
}

}  // namespace
}  // namespace Quivane::Legacy
