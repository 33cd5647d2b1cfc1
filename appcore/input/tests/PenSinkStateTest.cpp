#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/PenSinkState.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/TabletInputState.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class PenSinkStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTabletInputState();
    CreateDigitizerPacketQueue();
    GetDigitizerPacketQueue()->SetCorrection(0, 0, 0, 0);
    SetPenPacketWindowHook([this](uint32_t kind, const SQVDigitizerPacket&,
                                  const SDigitizerPacketQueueExtraParameter&) { kinds.push_back(kind); });
  }
  void TearDown() override {
    SetPenPacketWindowHook({});
    DestroyDigitizerPacketQueue();
    ResetTabletInputState();
  }

  // Packets 20 ms apart, so the queue's thinning of fast moves never drops one.
  void Send(int32_t kind, double pressure, int32_t cursorType = 2) {
    SQVDigitizerPacket packet;
    packet.x = 10.0 + static_cast<double>(time);
    packet.y = 20.0;
    packet.pressure = pressure;
    packet.cursorType = cursorType;
    packet.time = time;
    time += 20;
    sink.HandleEvent(kind, packet);
  }

  PenSinkState sink;
  std::vector<uint32_t> kinds;
  int64_t time = 1000;
};

TEST_F(PenSinkStateTest, AStrokeBecomesEnterDownMovesUpLeave) {
  Send(kTabletProximityEnter, 0.0);
  EXPECT_EQ(IsPenActive(), 1);
  Send(kTabletPacket, 0.3);
  Send(kTabletPacket, 0.5);
  Send(kTabletPacket, 0.0);
  Send(kTabletProximityLeave, 0.0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketProximityEnter, kPenPacketTipDown, kPenPacketMove,
                                          kPenPacketTipUp, kPenPacketProximityLeave}));
  EXPECT_EQ(IsPenActive(), 0);
}

TEST_F(PenSinkStateTest, RepeatedProximityRecordsPostOnce) {
  Send(kTabletProximityEnter, 0.0);
  Send(kTabletProximityEnter, 0.0);
  Send(kTabletProximityLeave, 0.0);
  Send(kTabletProximityLeave, 0.0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketProximityEnter, kPenPacketProximityLeave}));
}

TEST_F(PenSinkStateTest, SuppressedTipPostsNothingButDownFollowsPressure) {
  SetPenSuppressed(1);
  Send(kTabletPacket, 0.4);
  EXPECT_EQ(sink.Down(), 1);
  EXPECT_EQ(sink.DownWithPressure(), 0);
  Send(kTabletPacket, 0.0);
  EXPECT_EQ(sink.Down(), 0);
  EXPECT_TRUE(kinds.empty());
}

TEST_F(PenSinkStateTest, SuppressedEraserStillPosts) {
  SetPenSuppressed(1);
  SetCursorIsEraser(1);
  Send(kTabletPacket, 0.4, 3);
  Send(kTabletPacket, 0.0, 3);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketEraserDown, kPenPacketEraserUp}));
}

TEST_F(PenSinkStateTest, TipDownGetsItsUpAfterSuppressionStarts) {
  Send(kTabletPacket, 0.4);
  SetPenSuppressed(1);
  Send(kTabletPacket, 0.6);  // a move while suppressed is dropped
  Send(kTabletPacket, 0.0);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketTipUp}));
}

TEST_F(PenSinkStateTest, OtherCursorSetsDownAndPostsNothing) {
  Send(kTabletPacket, 0.4, 5);
  EXPECT_EQ(sink.Down(), 1);
  Send(kTabletPacket, 0.0, 5);
  EXPECT_EQ(sink.Down(), 0);
  EXPECT_TRUE(kinds.empty());
}

TEST_F(PenSinkStateTest, WithoutQueueNothingIsDelivered) {
  DestroyDigitizerPacketQueue();
  Send(kTabletProximityEnter, 0.0);
  Send(kTabletPacket, 0.4);
  EXPECT_TRUE(kinds.empty());
  EXPECT_EQ(sink.Down(), 1);
}

TEST(TabletInputStateTest, PenActiveFollowsProximityUnlessSuppressedWithoutEraser) {
  ResetTabletInputState();
  SetPenInProximity(1);
  EXPECT_EQ(IsPenActive(), 1);
  SetPenSuppressed(1);
  EXPECT_EQ(IsPenActive(), 0);
  SetCursorIsEraser(1);
  EXPECT_EQ(IsPenActive(), 1);
  ResetTabletInputState();
  EXPECT_EQ(IsPenActive(), 0);
  EXPECT_EQ(GetTabletContextKind(), kTabletContextWinTab);
}

TEST(TabletInputStateTest, PenPointerEventsAreMoveAndLeftButton) {
  QVIdentifierRegistry::Create();
  EXPECT_TRUE(IsPenPointerEvent(MouseMoveEvent.GetID()));
  EXPECT_TRUE(IsPenPointerEvent(MouseLeftDownEvent.GetID()));
  EXPECT_TRUE(IsPenPointerEvent(MouseLeftUpEvent.GetID()));
  EXPECT_FALSE(IsPenPointerEvent(MouseRightDownEvent.GetID()));
  QVIdentifierRegistry::Destroy();
}

// A view with only its value store; the store's set hook counts notifications.
class StoreOnlyView : public QVViewInterface {
 public:
  StoreOnlyView() {
    vault.SetHooks([this](uint32_t, QVAnyValue&) { ++notified; }, nullptr, nullptr);
  }
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return vault; }

  QVVault vault;
  int notified = 0;
};

TEST(TabletInputStateTest, ViewPenInputIsOffUntilSetAndNotifiesNobody) {
  QVIdentifierRegistry::Create();
  StoreOnlyView view;
  StoreOnlyView other;
  EXPECT_FALSE(GetViewPenInput(view));
  SetViewPenInput(view, true);
  EXPECT_TRUE(GetViewPenInput(view));
  EXPECT_FALSE(GetViewPenInput(other));
  SetViewPenInput(view, false);
  EXPECT_FALSE(GetViewPenInput(view));
  EXPECT_EQ(view.notified, 0);
  QVIdentifierRegistry::Destroy();
}

}  // namespace
}  // namespace Quivane
