#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "appcore/input/PenSinkState.h"
#include "appcore/input/TabletInputState.h"
#include "platform/pen/DigitizerContexts.h"
#include "platform/pen/QVLegacyTabletPCWin.h"
#include "platform/pen/QVLegacyWinTabWin.h"
#include "platform/pen/TabletInput.h"

namespace Quivane::Legacy {
namespace {

// An ink platform that claims a Tablet PC and plays a script on a thread of its own.
class ScriptedInk : public QVInkEventSource {
 public:
  bool IsTabletPC() const override { return true; }
  std::vector<SInkTablet> ListTablets() override { return tablets; }
  bool Connect(QVLegacyInkEvents& events) override {
    sink = &events;
    return true;
  }
  void Disconnect() override { sink = nullptr; }

  // Runs the script on the platform's thread and waits for it to end.
  void Play(const std::function<void(QVLegacyInkEvents&)>& script) {
    std::thread([&] {
      platformThread = std::this_thread::get_id();
      script(*sink);
    }).join();
  }

  std::vector<SInkTablet> tablets{{"PNP0001", 0, 30000, 100.0f, 0, 20000, 100.0f, 0, 1023},
                                  {"PNP0002", 0, 30000, 100.0f, 0, 20000, 100.0f, 0, 0}};
  QVLegacyInkEvents* sink = nullptr;
  std::thread::id platformThread;
};

// A stroke of five packets with pressure on tablet id.
void FivePacketStroke(QVLegacyInkEvents& ink, const char* id, bool inverted = false) {
  ink.CursorInRange(id);
  ink.CursorDown();
  for (int32_t i = 1; i <= 5; ++i) ink.NewPackets(inverted, {100 * i, 50, 200 * i}, 1);
  ink.Stroke(inverted, {500, 50});
  ink.CursorOutOfRange();
}

struct SRecord {
  int32_t kind;
  STabletPCPacket packet;
};

TEST(QVLegacyInkEventsTest, AStrokePostsEnterPacketsClosingPacketAndLeave) {
  ResetTabletInputState();
  std::vector<SRecord> posted;
  QVLegacyInkEvents ink([&](int32_t kind, const STabletPCPacket& p) { posted.push_back({kind, p}); });
  ScriptedInk platform;
  for (const SInkTablet& t : platform.tablets) ink.AddTablet(t);
  ink.SetReady(true);
  FivePacketStroke(ink, "PNP0001");
  ASSERT_EQ(posted.size(), 8u);
  EXPECT_EQ(posted.front().kind, 2);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(posted[static_cast<size_t>(i)].kind, 1);
    EXPECT_EQ(posted[static_cast<size_t>(i)].packet.x, 100 * i);
    EXPECT_DOUBLE_EQ(posted[static_cast<size_t>(i)].packet.pressure, 200.0 * i / 1023.0);
  }
  EXPECT_EQ(posted[6].kind, 1);
  EXPECT_EQ(posted[6].packet.x, 500);
  EXPECT_EQ(posted[6].packet.pressure, 0.0);
  EXPECT_EQ(posted[7].kind, 3);
  EXPECT_EQ(ink.GetStrokeState(), 0);
  EXPECT_EQ(ink.GetCurrentTablet(), -1);
}

TEST(QVLegacyInkEventsTest, ATabletWithoutPressureSuppressesThePenAndPostsNoPacket) {
  ResetTabletInputState();
  std::vector<SRecord> posted;
  QVLegacyInkEvents ink([&](int32_t kind, const STabletPCPacket& p) { posted.push_back({kind, p}); });
  ScriptedInk platform;
  for (const SInkTablet& t : platform.tablets) ink.AddTablet(t);
  ink.SetReady(true);
  ink.CursorInRange("PNP0002");
  EXPECT_EQ(IsPenSuppressed(), 1);
  ink.CursorDown();
  EXPECT_EQ(ink.GetStrokeState(), 3);
  ink.NewPackets(false, {1, 2, 3}, 1);
  ink.Stroke(false, {1, 2});
  EXPECT_TRUE(posted.empty());
  // An unknown tablet is no tablet either.
  ink.CursorInRange("PNP9999");
  EXPECT_TRUE(posted.empty());
  ResetTabletInputState();
}

TEST(QVLegacyInkEventsTest, StrideTwoMeansFullPressure) {
  ResetTabletInputState();
  std::vector<SRecord> posted;
  QVLegacyInkEvents ink([&](int32_t kind, const STabletPCPacket& p) { posted.push_back({kind, p}); });
  ink.AddTablet({"PNP0001", 0, 1, 1.0f, 0, 1, 1.0f, 0, 1023});
  ink.SetReady(true);
  ink.CursorInRange("PNP0001");
  ink.CursorDown();
  ink.NewPackets(false, {10, 20, 30, 40}, 2);
  ink.NewInAirPackets(false, {10, 20, 30, 40, 50, 60}, 3);
  ASSERT_EQ(posted.size(), 6u);
  EXPECT_EQ(posted[1].packet.pressure, 1.0);
  EXPECT_EQ(posted[2].packet.x, 30);
  EXPECT_EQ(posted[3].packet.x, 10);
  EXPECT_EQ(posted[3].packet.pressure, 0.0);
  EXPECT_EQ(posted[5].packet.y, 60);
}

class QVLegacyTabletPCWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTabletInputState();
    CreatePenSink();
    CreateDigitizerPacketQueue();
    GetDigitizerPacketQueue()->SetCorrection(0, 0, 0, 0);
    SetPenPacketWindowHook(
        [this](uint32_t kind, const SQVDigitizerPacket& p, const SDigitizerPacketQueueExtraParameter&) {
          kinds.push_back(kind);
          cursors.push_back(p.cursorType);
          threads.push_back(std::this_thread::get_id());
        });
  }
  void TearDown() override {
    SetPenPacketWindowHook({});
    DestroyDigitizerPacketQueue();
    DestroyPenSink();
    ResetTabletInputState();
  }

  ScriptedInk platform;
  std::atomic<int> wakes{0};
  std::vector<uint32_t> kinds;
  std::vector<int32_t> cursors;
  std::vector<std::thread::id> threads;
};

TEST_F(QVLegacyTabletPCWinTest, PlatformEventsReachTheSinkOnTheInterfaceThread) {
  QVLegacyTabletPCWin ink(&platform, [this] { ++wakes; });
  ASSERT_EQ(ink.Open(), 1);
  EXPECT_EQ(ink.Reopen(), 0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketProximityEnter}));  // opening finds the pen in range
  platform.Play([](QVLegacyInkEvents& events) { FivePacketStroke(events, "PNP0001", true); });
  EXPECT_EQ(wakes.load(), 8);
  EXPECT_EQ(kinds.size(), 1u);  // nothing arrives before the interface thread takes it
  ink.DeliverPending();
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(kinds[1], kPenPacketEraserDown);
  EXPECT_EQ(kinds[kinds.size() - 2], kPenPacketEraserUp);
  EXPECT_EQ(kinds.back(), kPenPacketProximityLeave);
  for (size_t i = 2; i + 2 < kinds.size(); ++i) EXPECT_EQ(kinds[i], kPenPacketMove);
  EXPECT_EQ(cursors[1], 3);
  const auto here = std::this_thread::get_id();
  EXPECT_NE(platform.platformThread, here);
  EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [&](std::thread::id t) { return t == here; }));
  ink.Close();
  EXPECT_EQ(platform.sink, nullptr);
}

TEST_F(QVLegacyTabletPCWinTest, WithoutTabletPCThereIsNoInk) {
  struct NoTabletPC : ScriptedInk {
    bool IsTabletPC() const override { return false; }
  } none;
  QVLegacyTabletPCWin ink(&none, {});
  EXPECT_EQ(ink.Open(), 0);
  EXPECT_TRUE(kinds.empty());
}

TEST(TabletPCConversionTest, AnglesRoundAndTheInvertedCursorIsTheEraser) {
  ResetTabletInputState();
  STabletPCPacket p;
  p.inverted = 1;
  p.azimuth = 359.5;
  p.altitude = 90.0;
  p.twist = 720.4;
  p.x = 7;
  p.preciseX = 7.0;
  const SQVDigitizerPacket out = QVLegacyTabletPCWin::ConvertPacket(p);
  EXPECT_EQ(out.azimuth, 0);
  EXPECT_EQ(out.altitude, 90);
  EXPECT_EQ(out.rotation, 0);
  EXPECT_EQ(out.cursorType, 3);
  EXPECT_EQ(out.buttons, 0u);
  EXPECT_EQ(out.screenX, 7);
}

TEST(DigitizerContextChoiceTest, TheContextKindPicksTheBackEnd) {
  struct NoTabletPC : ScriptedInk {
    bool IsTabletPC() const override { return false; }
  };
  struct SCase {
    int32_t kind;
    bool tabletPC;
    int expected;  // 0 none, 1 the input extension's devices, 2 ink
    int32_t storedKind;
  };
  const SCase cases[] = {{1000, true, 1, 1000}, {1001, true, 2, 1001}, {1001, false, 1, 1001},
                         {0, true, 0, 0},       {7, true, 0, 0},       {0, false, 1, 0}};
  for (const SCase& c : cases) {
    ResetTabletInputState();
    ScriptedInk tabletPC;
    NoTabletPC plain;
    SetInkEventSource(c.tabletPC ? static_cast<QVInkEventSource*>(&tabletPC) : &plain, {});
    SetTabletContextKind(c.kind);
    InitializeTabletInput();
    QVLegacyDigitizerContextWin* context = GetTabletContext();
    if (c.expected == 0) EXPECT_EQ(context, nullptr) << c.kind;
    if (c.expected == 1) EXPECT_NE(dynamic_cast<QVLegacyWinTabWin*>(context), nullptr) << c.kind;
    if (c.expected == 2) EXPECT_NE(dynamic_cast<QVLegacyTabletPCWin*>(context), nullptr) << c.kind;
    EXPECT_EQ(GetTabletContextKind(), c.storedKind) << c.kind;
    ShutdownTabletInput();
    SetInkEventSource(nullptr, {});
  }
  ResetTabletInputState();
}

}  // namespace
}  // namespace Quivane::Legacy
