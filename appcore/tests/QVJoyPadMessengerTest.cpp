#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVJoyPadMessenger.h"
#include "appcore/QVPostedEventReceiver.h"
#include "foundation/JoyPadSettings.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;

const QVString kIdentifier(u"7D1E2F30-4A5B-4C6D-8E9F-A0B1C2D3E4F5");

struct SSeen {
  int32_t kind;
  int64_t time;
  int32_t deviceId;
  QVString deviceName;
  uint32_t thread;
};

// A running user-interface thread (the test's own) with the event pool, the messenger and
// a handler recording every kind it was connected for.
class QVJoyPadMessengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.postedCall = &QVPostedEventReceiver::Receive;
    ASSERT_NE(QVNativeApplication::Create(callbacks, kIdentifier, 0, nullptr), nullptr);
    QVJoyPadMessenger::Create();
    m_interfaceThread = Legacy::QVMessageQueue::CurrentThreadId();
    Watch(JoyPadStick1Moved.GetID());
    Watch(JoyPadStick2Moved.GetID());
    Watch(JoyPadDeviceAdded.GetID());
    for (int n = 0; n < 16; ++n) {
      Watch(JoyPadButtonDown[n].GetID());
      Watch(JoyPadButtonUp[n].GetID());
    }
  }
  void TearDown() override {
    QVJoyPadMessenger::Destroy();
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    QVEventPool::Destroy();
  }

  void Watch(int32_t kind) {
    m_connections.push_back(QVJoyPadMessenger::ConnectKind(
        [this](QVEvent& event) {
          const QVJoyPadEventParameter p(event);
          m_seen.push_back({p.eventKind, p.GetPacket().time, p.GetDevice().deviceId, p.GetDevice().name,
                            Legacy::QVMessageQueue::CurrentThreadId()});
          return 1u;
        },
        static_cast<uint32_t>(kind)));
  }

  // Feeds the packets on a device thread of their own, then lets the interface thread
  // handle what was posted.
  void Feed(const std::vector<SQVJoyPadPacket>& packets) {
    std::thread device([&] {
      for (const SQVJoyPadPacket& p : packets) QVJoyPadMessenger::ProcessPacket(p);
    });
    device.join();
    QVNativeApplication::DrainMessages();
  }

  static SQVJoyPadPacket Packet(int64_t time, uint16_t x, uint16_t y = 0x7FFF, uint32_t buttons = 0) {
    SQVJoyPadPacket p;
    p.deviceId = 1000;
    p.stick1X = x;
    p.stick1Y = y;
    p.buttons = buttons;
    p.time = time;
    return p;
  }

  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const SSeen& s : m_seen) kinds.push_back(s.kind);
    return kinds;
  }

  uint32_t m_interfaceThread = 0;
  std::vector<SSeen> m_seen;
  std::vector<boost::signals2::scoped_connection> m_connections;
};

}  // namespace

TEST_F(QVJoyPadMessengerTest, DeadZoneEdgeAndIntervalThinning) {
  QVJoyPadMessenger::AddDeviceState(1000);
  ASSERT_EQ(JoyPadSettings::GetDeadZone(), 1966);
  // 34733 is 1966 from the centre (inside), 34734 outside; moves 5 ms apart are thinned to
  // one per 20 ms, and the return to the centre 1 ms later is posted at once.
  Feed({Packet(100, 34733), Packet(105, 33000), Packet(110, 34734), Packet(115, 40000), Packet(125, 42000),
        Packet(130, 43000), Packet(131, 0x7FFF), Packet(140, 0x7FFF + 100)});
  const int32_t moved = JoyPadStick1Moved.GetID();
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{moved, moved, moved}));
  ASSERT_EQ(m_seen.size(), 3u);
  EXPECT_EQ(m_seen[0].time, 110);
  EXPECT_EQ(m_seen[1].time, 130);
  EXPECT_EQ(m_seen[2].time, 131);
  for (const SSeen& s : m_seen) EXPECT_EQ(s.thread, m_interfaceThread);
}

TEST_F(QVJoyPadMessengerTest, ButtonsPostInAscendingOrderAndOnlyForKnownDevices) {
  QVJoyPadMessenger::AddDeviceState(1000);
  Feed({Packet(0, 0x7FFF, 0x7FFF, 0b1001), Packet(5, 0x7FFF, 0x7FFF, 0b1000),
        Packet(6, 0x7FFF, 0x7FFF, 0b1000)});
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{JoyPadButtonDown[0].GetID(), JoyPadButtonDown[3].GetID(),
                                           JoyPadButtonUp[0].GetID()}));
  m_seen.clear();
  QVJoyPadMessenger::RemoveDeviceState(1000);
  Feed({Packet(10, 60000, 0x7FFF, 0xFFFF)});
  EXPECT_TRUE(m_seen.empty());
}

TEST_F(QVJoyPadMessengerTest, RegisteredDevicesGetUniqueIdsAndNumberedNames) {
  SQVJoyPadDeviceInformation hand{0, 1, "Hand"};
  SQVJoyPadDeviceInformation pad{0, 2, "Pad"};
  std::vector<int32_t> ids;
  std::thread device([&] {
    ids.push_back(QVJoyPadMessenger::RegisterDevice(hand));
    ids.push_back(QVJoyPadMessenger::RegisterDevice(hand));
    ids.push_back(QVJoyPadMessenger::RegisterDevice(pad));
  });
  device.join();
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 1000}));
  const auto devices = QVJoyPadMessenger::GetDevices();
  ASSERT_EQ(QVJoyPadMessenger::GetDeviceCount(), 3);
  EXPECT_EQ(devices[0].name, QVString("Hand 1"));
  EXPECT_EQ(devices[1].name, QVString("Hand 2"));
  EXPECT_EQ(devices[2].name, QVString("Pad 1"));
  // The additions reach the handlers on the interface thread, with their device records.
  QVNativeApplication::DrainMessages();
  ASSERT_EQ(m_seen.size(), 3u);
  EXPECT_EQ(m_seen[1].kind, JoyPadDeviceAdded.GetID());
  EXPECT_EQ(m_seen[1].deviceId, 1);
  EXPECT_EQ(m_seen[1].deviceName, QVString("Hand 2"));
  EXPECT_EQ(m_seen[2].thread, m_interfaceThread);
}

TEST_F(QVJoyPadMessengerTest, ParametersRoundTripThroughEventsAndIgnoreOtherIds) {
  QVJoyPadEventParameter p(JoyPadEvent.GetID());
  p.SetDevice({7, 1, "Hand 1"});
  p.eventKind = JoyPadStick2Moved.GetID();
  p.SetPacket(Packet(42, 1234));
  QVEvent event;
  p.WriteTo(event);
  const QVJoyPadEventParameter back(event);
  EXPECT_EQ(back.GetEventId(), JoyPadEvent.GetID());
  EXPECT_EQ(back.GetDevice().name, QVString("Hand 1"));
  EXPECT_EQ(back.eventKind, JoyPadStick2Moved.GetID());
  EXPECT_EQ(back.GetPacket().stick1X, 1234);
  event.SetEventID(JoyPadEvent.GetID() + 1);
  const QVJoyPadEventParameter other(event);
  EXPECT_EQ(other.GetEventId(), 0);
  EXPECT_EQ(other.eventKind, 0);
  EXPECT_EQ(QVJoyPadEventParameter(5).GetEventId(), 0);
}

TEST_F(QVJoyPadMessengerTest, SticksAreAnalysedThroughTheTracker) {
  SQVJoyPadPacket p = Packet(0, 0x7FFF, 0);  // stick 1 fully up
  SJoyPadStickResult r;
  QVJoyPadMessenger::AnalyzeStick(kJoyPadFourDirections, JoyPadStick1Moved.GetID(), p, r);
  EXPECT_EQ(r.magnitude, 100);
  EXPECT_EQ(r.direction, 1);
  EXPECT_FALSE(QVJoyPadMessenger::IsStickCentred(JoyPadStick1Moved.GetID(), p));
  EXPECT_TRUE(QVJoyPadMessenger::IsStickCentred(JoyPadStick2Moved.GetID(), p));
}

TEST(QVJoyPadMessenger, WithoutAnInstanceEverythingIsANoOp) {
  QVIdentifierRegistry::Create();
  EXPECT_EQ(QVJoyPadMessenger::RegisterDevice({0, 1, "Hand"}), 0);
  EXPECT_EQ(QVJoyPadMessenger::GetDeviceCount(), 0);
  EXPECT_TRUE(QVJoyPadMessenger::GetDevices().empty());
  QVJoyPadMessenger::ProcessPacket(SQVJoyPadPacket{});
  EXPECT_FALSE(QVJoyPadMessenger::ConnectKind([](QVEvent&) { return 1u; }, 1).connected());
}

}  // namespace Quivane
