#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "appcore/input/QVDigitizerPacketQueue.h"

namespace Quivane {
namespace {

struct Delivery {
  uint32_t kind;
  SQVDigitizerPacket packet;
  SDigitizerPacketQueueExtraParameter processed;
};

SQVDigitizerPacket Packet(double x, double y, double pressure, int64_t time, int32_t cursorType = 2) {
  SQVDigitizerPacket packet;
  packet.x = x;
  packet.y = y;
  packet.pressure = pressure;
  packet.time = time;
  packet.cursorType = cursorType;
  return packet;
}

class QVDigitizerPacketQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue.SetCorrection(0, 0, 0, 0); }

  void Put(uint32_t kind, const SQVDigitizerPacket& packet) {
    queue.PutPacket(
        kind, packet,
        [this](uint32_t k, const SQVDigitizerPacket& p, const SDigitizerPacketQueueExtraParameter& e) {
          delivered.push_back({k, p, e});
        });
  }
  std::vector<uint32_t> Kinds() const {
    std::vector<uint32_t> kinds;
    for (const Delivery& d : delivered) kinds.push_back(d.kind);
    return kinds;
  }

  QVDigitizerPacketQueue queue;
  std::vector<Delivery> delivered;
};

TEST(QVDigitizerPacketQueueSettingsTest, CorrectionTables) {
  const struct {
    int32_t amount, lift, adaptive;
    int32_t hover;
    double maxDrop, tail;
    int32_t isAdaptive;
    double scale;
    int32_t repeats;
  } cases[] = {
      {0, 0, 0, 0, 1.0, 4.0, 0, 0.0, 0},
      {0, 0, 1, 0, 1.0, 4.0, 0, 0.0, 0},  // no averaging: the adaptive flag stays off
      {10, 4, 1, 2, 0.25, (2.0 - 0.04 * 4 - 0.04 * 10) * (2.0 - 0.04 * 4 - 0.04 * 10), 1, 120.0, 6},
      {2, 10, 1, 2, 0.1, (2.0 - 0.4 - 0.08) * (2.0 - 0.4 - 0.08), 0, 0.0, 0},
      {40, 40, 0, 15, 0.025, 0.25, 0, 0.0, 0},
      {5, 1, 0, 2, 1.0, 1.76 * 1.76, 0, 0.0, 4},
      {5, 0, 0, 2, 1.0, 4.0, 0, 0.0, 5},
      {9, 20, 1, 4, 0.05, (2.0 - 0.8 - 0.36) * (2.0 - 0.8 - 0.36), 1, 118.0, 0},
      {1, 0, 1, 1, 1.0, 4.0, 0, 0.0, 1},
  };
  for (const auto& c : cases) {
    QVDigitizerPacketQueue queue;
    queue.SetCorrection(c.amount, c.lift, c.adaptive, 17);
    const std::string name =
        std::to_string(c.amount) + "," + std::to_string(c.lift) + "," + std::to_string(c.adaptive);
    EXPECT_EQ(queue.GetSmoothingCount(), c.amount) << name;
    EXPECT_EQ(queue.GetHoverSmoothingCount(), c.hover) << name;
    EXPECT_DOUBLE_EQ(queue.GetCurrentSmoothing(), c.hover) << name;
    EXPECT_DOUBLE_EQ(queue.GetMaxPressureDrop(), c.maxDrop) << name;
    EXPECT_NEAR(queue.GetTailDistanceSquared(), c.tail, 1e-12) << name;
    EXPECT_EQ(queue.IsAdaptive(), c.isAdaptive) << name;
    EXPECT_DOUBLE_EQ(queue.GetAdaptiveScale(), c.scale) << name;
    EXPECT_EQ(queue.GetLiftRepeatCount(), c.repeats) << name;
    EXPECT_EQ(queue.GetKeptValue(), 17) << name;
  }
}

TEST(QVDigitizerPacketQueueSettingsTest, EveryCallStartsAfresh) {
  QVDigitizerPacketQueue queue;
  queue.SetCorrection(10, 4, 1, 3);
  queue.SetCorrection(0, 0, 0, 0);
  EXPECT_EQ(queue.IsAdaptive(), 0);
  EXPECT_DOUBLE_EQ(queue.GetAdaptiveScale(), 0.0);
  EXPECT_DOUBLE_EQ(queue.GetMaxPressureDrop(), 1.0);
  EXPECT_EQ(queue.GetLiftRepeatCount(), 0);
  EXPECT_EQ(queue.GetKeptValue(), 0);
}

TEST(QVDigitizerPacketQueueInstanceTest, OneInstanceMadeOnceAndDestroyedOnce) {
  EXPECT_EQ(GetDigitizerPacketQueue(), nullptr);
  CreateDigitizerPacketQueue();
  QVDigitizerPacketQueue* first = GetDigitizerPacketQueue();
  ASSERT_NE(first, nullptr);
  first->SetCorrection(7, 0, 0, 0);
  CreateDigitizerPacketQueue();  // exists already: kept, settings and all
  EXPECT_EQ(GetDigitizerPacketQueue(), first);
  EXPECT_EQ(GetDigitizerPacketQueue()->GetSmoothingCount(), 7);
  DestroyDigitizerPacketQueue();
  EXPECT_EQ(GetDigitizerPacketQueue(), nullptr);
  DestroyDigitizerPacketQueue();
  EXPECT_EQ(GetDigitizerPacketQueue(), nullptr);
}

TEST_F(QVDigitizerPacketQueueTest, WithoutSmoothingPacketsPassUnchanged) {
  Put(kPenPacketMove, Packet(1.5, 2.25, 0.0, 1000));
  Put(kPenPacketTipDown, Packet(3.5, 4.25, 0.6, 1020));
  Put(kPenPacketMove, Packet(7.5, 8.25, 0.7, 1040));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketMove, kPenPacketTipDown, kPenPacketMove}));
  for (const Delivery& d : delivered) {
    EXPECT_DOUBLE_EQ(d.processed.x, d.packet.x);
    EXPECT_DOUBLE_EQ(d.processed.y, d.packet.y);
    EXPECT_DOUBLE_EQ(d.processed.pressure, d.packet.pressure);
  }
  EXPECT_DOUBLE_EQ(delivered[2].packet.x, 7.5);
}

TEST_F(QVDigitizerPacketQueueTest, HistoryKeepsTheNewestThousand) {
  for (int64_t i = 0; i < 1001; ++i) Put(kPenPacketMove, Packet(i, 0, 0.0, i * 20));
  EXPECT_EQ(queue.GetHistoryCount(), 1000);
  for (int64_t i = 1001; i < 1500; ++i) Put(kPenPacketMove, Packet(i, 0, 0.0, i * 20));
  EXPECT_EQ(queue.GetHistoryCount(), 1000);
}

TEST_F(QVDigitizerPacketQueueTest, FastMovesAreThinnedByTime) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.5, 0));
  for (int64_t t = 3; t <= 120; t += 3) Put(kPenPacketMove, Packet(t, 0, 0.5, t));
  std::vector<int64_t> times;
  for (const Delivery& d : delivered) {
    if (d.kind == kPenPacketMove) times.push_back(d.packet.time);
  }
  // One in four arrives: the first at least 10 ms after the last delivered packet.
  EXPECT_EQ(times, (std::vector<int64_t>{12, 24, 36, 48, 60, 72, 84, 96, 108, 120}));
  EXPECT_EQ(queue.GetSkipLimit(), 3);
}

TEST_F(QVDigitizerPacketQueueTest, LiftingMovesAreThinnedByTheLearnedCount) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.5, 0));
  for (int64_t t = 3; t <= 120; t += 3) Put(kPenPacketMove, Packet(0, 0, 0.5, t));
  delivered.clear();
  // The pen reports the lift while still pressing lightly, then glides straight on.
  Put(kPenPacketTipUp, Packet(10, 0, 0.3, 123));
  for (int i = 1; i <= 8; ++i) Put(kPenPacketMove, Packet(10 + 10 * i, 0, 0.3, 123 + 100 * i));
  std::vector<double> positions;
  for (const Delivery& d : delivered) positions.push_back(d.packet.x);
  // The up and the next two are withheld, then every fourth goes through, however slow.
  EXPECT_EQ(positions, (std::vector<double>{40, 80}));
  EXPECT_EQ(queue.GetStrokeState(), 2);
  Put(kPenPacketMove, Packet(110, 0, 0.0, 1100));
  ASSERT_EQ(delivered.back().kind, kPenPacketTipUp);
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

TEST_F(QVDigitizerPacketQueueTest, FastFallingLiftEndsWhereThePressureReachesZero) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.5, 0));
  Put(kPenPacketMove, Packet(10, 0, 0.2, 20));
  Put(kPenPacketTipUp, Packet(13, 6, 0.0, 40));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketTipUp}));
  // The fall continued gives -0.1: zero lies two thirds of the way to the up packet.
  EXPECT_DOUBLE_EQ(delivered[2].processed.x, 10 + 3.0 * 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.y, 6.0 * 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.pressure, 0.0);
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

TEST_F(QVDigitizerPacketQueueTest, SlowFallingLiftEndsAtTheUpPacket) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.5, 0));
  Put(kPenPacketMove, Packet(10, 0, 0.45, 20));
  Put(kPenPacketTipUp, Packet(13, 6, 0.0, 40));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketTipUp}));
  EXPECT_DOUBLE_EQ(delivered[2].processed.x, 13.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.y, 6.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.pressure, 0.0);
}

TEST_F(QVDigitizerPacketQueueTest, ProximityLeaveInsideAStrokeGivesTheUpFirst) {
  for (const auto& c : {std::pair<uint32_t, uint32_t>{kPenPacketTipDown, kPenPacketTipUp},
                        std::pair<uint32_t, uint32_t>{kPenPacketEraserDown, kPenPacketEraserUp}}) {
    delivered.clear();
    const int32_t cursorType = c.first == kPenPacketEraserDown ? 3 : 2;
    Put(kPenPacketTipDown == c.first ? kPenPacketTipDown : kPenPacketEraserDown,
        Packet(0, 0, 0.8, 0, cursorType));
    Put(kPenPacketMove, Packet(5, 0, 0.8, 20, cursorType));
    Put(kPenPacketProximityLeave, Packet(99, 99, 0.0, 40, 1));
    ASSERT_GE(delivered.size(), 4u);
    EXPECT_EQ(delivered[delivered.size() - 2].kind, c.second);
    EXPECT_DOUBLE_EQ(delivered[delivered.size() - 2].processed.x, 5.0);  // where the pen was last
    EXPECT_EQ(delivered.back().kind, kPenPacketProximityLeave);
    EXPECT_DOUBLE_EQ(delivered.back().packet.x, 0.0);  // the leave itself carries an empty packet
    EXPECT_EQ(queue.GetStrokeState(), 0);
  }
}

TEST_F(QVDigitizerPacketQueueTest, FinishingAStrokeDeliversEveryStepWithoutThinning) {
  Put(kPenPacketTipDown, Packet(4, 4, 0.9, 0));
  Put(kPenPacketMove, Packet(4, 4, 0.7, 20));
  Put(kPenPacketMove, Packet(4, 4, 0.5, 40));
  delivered.clear();
  Put(kPenPacketProximityLeave, Packet(0, 0, 0.0, 41));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketMove, kPenPacketMove, kPenPacketTipUp,
                                            kPenPacketProximityLeave}));
  EXPECT_NEAR(delivered[0].processed.pressure, 0.3, 1e-12);
  EXPECT_NEAR(delivered[1].processed.pressure, 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(delivered[2].processed.pressure, 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(delivered[i].processed.x, 4.0);
}

// A stroke whose pressure is already 0 must still end when it is finished off.
TEST_F(QVDigitizerPacketQueueTest, StrokeWithZeroPressureEndsWhenFinished) {
  Put(kPenPacketTipDown, Packet(5, 5, 0.0, 0));
  Put(kPenPacketProximityLeave, Packet(0, 0, 0.0, 20));
  EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketTipUp, kPenPacketProximityLeave}));
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

TEST_F(QVDigitizerPacketQueueTest, DownDuringALiftClosesTheOldStrokeFirst) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.8, 0));
  Put(kPenPacketMove, Packet(10, 0, 0.8, 20));
  Put(kPenPacketTipUp, Packet(20, 0, 0.5, 40));
  ASSERT_EQ(queue.GetStrokeState(), 2);
  Put(kPenPacketTipDown, Packet(100, 0, 0.7, 60));
  EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketMove,
                                            kPenPacketTipUp, kPenPacketTipDown}));
  EXPECT_DOUBLE_EQ(delivered[3].processed.x, 20.0);
  EXPECT_DOUBLE_EQ(delivered[4].processed.x, 100.0);
  EXPECT_EQ(queue.GetStrokeState(), 1);
}

TEST_F(QVDigitizerPacketQueueTest, LiftEndsWhenThePenTurnsBack) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.8, 0));
  Put(kPenPacketMove, Packet(10, 0, 0.8, 20));
  Put(kPenPacketTipUp, Packet(20, 0, 0.5, 40));
  Put(kPenPacketMove, Packet(30, 0, 0.4, 60));
  EXPECT_EQ(queue.GetStrokeState(), 2);
  Put(kPenPacketMove, Packet(25, 0, 0.4, 80));
  EXPECT_EQ(delivered.back().kind, kPenPacketTipUp);
  EXPECT_DOUBLE_EQ(delivered.back().processed.x, 25.0);
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

TEST_F(QVDigitizerPacketQueueTest, ExtraMovesAtTheUpCatchTheAveragedLineUp) {
  queue.SetCorrection(3, 1, 0, 0);  // three records averaged, two extra moves at the up
  ASSERT_EQ(queue.GetLiftRepeatCount(), 2);
  Put(kPenPacketTipDown, Packet(0, 0, 0.8, 0));
  Put(kPenPacketMove, Packet(30, 0, 0.8, 20));
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, (30.0 + 0.0 + 0.5 * 0.0) / 2.5);
  delivered.clear();
  Put(kPenPacketTipUp, Packet(30, 0, 0.0, 40));
  // The up fed twice as a move pulls the averaged line onto the pen; the up itself then
  // ends the stroke there, where the averaged pressure reaches zero.
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketMove, kPenPacketMove, kPenPacketTipUp}));
  EXPECT_DOUBLE_EQ(delivered[0].processed.x, (30.0 + 30.0 + 0.0) / 3.0);
  EXPECT_DOUBLE_EQ(delivered[0].processed.pressure, (0.0 + 0.8 + 0.8) / 3.0);
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, 30.0);
  // The raw pressure fell by 0.8 at once, so the lift is extrapolated: -0.8, held at -0.2.
  EXPECT_DOUBLE_EQ(delivered[1].processed.pressure, (-0.2 + 0.0 + 0.8) / 3.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.x, 30.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.pressure, 0.0);
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

// A lift that falls fast leaves pressures below zero in the history, so that the averaged
// pressure reaches zero soon. A light new touch within a second averages over them: they
// must count as no pressure there, or the new stroke would end at once and the pen's own up
// would arrive outside any stroke.
TEST_F(QVDigitizerPacketQueueTest, QuickRetouchAfterAFastLiftKeepsItsStroke) {
  queue.SetCorrection(3, 0, 0, 0);  // three records averaged (two at first), three extra moves at the up
  Put(kPenPacketTipDown, Packet(0, 0, 0.8, 0));
  Put(kPenPacketMove, Packet(10, 0, 0.8, 20));
  // Fed three times: pressures 0, then -0.8 and -0.4 held at -0.2; the third ends the stroke.
  Put(kPenPacketTipUp, Packet(20, 0, 0.0, 40));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketMove, kPenPacketMove,
                                            kPenPacketTipUp}));
  delivered.clear();

  Put(kPenPacketTipDown, Packet(25, 0, 0.04, 100));
  Put(kPenPacketMove, Packet(30, 0, 0.04, 120));
  Put(kPenPacketMove, Packet(40, 0, 0.3, 140));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketMove}));
  EXPECT_EQ(queue.GetStrokeState(), 1);
  // The newest lift record (at 20, pressure -0.2) takes part with its position, but as no pressure.
  EXPECT_DOUBLE_EQ(delivered[0].processed.x, (25.0 + 20.0) / 2.0);
  EXPECT_DOUBLE_EQ(delivered[0].processed.pressure, (0.04 + 0.0) / 2.0);
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, (30.0 + 25.0 + 0.5 * 20.0) / 2.5);
  EXPECT_DOUBLE_EQ(delivered[1].processed.pressure, (0.04 + 0.04 + 0.5 * 0.0) / 2.5);
  EXPECT_DOUBLE_EQ(delivered[2].processed.pressure, (0.3 + 0.04 + 0.04) / 3.0);

  // The pen's own up ends the new stroke, once.
  Put(kPenPacketTipUp, Packet(50, 0, 0.0, 160));
  EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove, kPenPacketMove, kPenPacketMove,
                                            kPenPacketMove, kPenPacketTipUp}));
  EXPECT_EQ(queue.GetStrokeState(), 0);
}

// The same when the new touch arrives while the old stroke is still lifting: the stroke that
// is finished off first leaves its own pressures below zero behind.
TEST_F(QVDigitizerPacketQueueTest, RetouchDuringAFastLiftKeepsTheNewStroke) {
  queue.SetCorrection(3, 3, 0, 0);  // no extra moves at the up: the lift stays open
  Put(kPenPacketTipDown, Packet(0, 0, 0.8, 0, 1));
  Put(kPenPacketMove, Packet(10, 0, 0.8, 20, 1));
  Put(kPenPacketTipUp, Packet(20, 0, 0.3, 40, 1));
  ASSERT_EQ(queue.GetStrokeState(), 2);
  delivered.clear();

  Put(kPenPacketTipDown, Packet(25, 0, 0.04, 100, 1));
  std::vector<uint32_t> kinds = Kinds();
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[kinds.size() - 2], kPenPacketTipUp);  // the old stroke, finished off
  EXPECT_EQ(kinds.back(), kPenPacketTipDown);
  delivered.clear();
  Put(kPenPacketMove, Packet(30, 0, 0.04, 120, 1));
  Put(kPenPacketMove, Packet(40, 0, 0.3, 140, 1));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketMove, kPenPacketMove}));
  for (const Delivery& d : delivered) EXPECT_GT(d.processed.pressure, 0.0);
  EXPECT_EQ(queue.GetStrokeState(), 1);
}

TEST_F(QVDigitizerPacketQueueTest, ProximityEnterResetsButKeepsTheStrokeAndLastTime) {
  Put(kPenPacketEraserDown, Packet(0, 0, 0.8, 0, 3));
  Put(kPenPacketProximityEnter, Packet(50, 50, 0.5, 5, 3));
  EXPECT_EQ(delivered.back().kind, kPenPacketProximityEnter);
  EXPECT_DOUBLE_EQ(delivered.back().packet.x, 0.0);
  EXPECT_EQ(queue.GetHistoryCount(), 0);
  EXPECT_EQ(queue.GetStrokeState(), 1);
  delivered.clear();
  Put(kPenPacketMove, Packet(1, 0, 0.8, 3, 3));  // 3 ms after the last delivery: withheld
  EXPECT_TRUE(delivered.empty());
  Put(kPenPacketProximityLeave, Packet(0, 0, 0.0, 30, 1));
  ASSERT_GE(delivered.size(), 2u);
  EXPECT_EQ(delivered[delivered.size() - 2].kind, kPenPacketEraserUp);  // the cursor type was kept
}

TEST_F(QVDigitizerPacketQueueTest, UpWithoutAStrokePassesWithZeroPressure) {
  Put(kPenPacketTipUp, Packet(3, 3, 0.4, 0));
  ASSERT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipUp}));
  EXPECT_DOUBLE_EQ(delivered[0].processed.pressure, 0.0);
}

TEST_F(QVDigitizerPacketQueueTest, SecondDownInsideAStrokeIsAMove) {
  Put(kPenPacketTipDown, Packet(0, 0, 0.5, 0));
  Put(kPenPacketTipDoubleTap, Packet(1, 0, 0.5, 20));
  EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kPenPacketTipDown, kPenPacketMove}));
}

TEST_F(QVDigitizerPacketQueueTest, SmoothingAveragesWithAFractionalGrowingCount) {
  queue.SetCorrection(3, 10, 0, 0);  // hover count 2, stroke count 3
  Put(kPenPacketMove, Packet(0, 0, 0.0, 1000));
  Put(kPenPacketMove, Packet(10, 0, 0.0, 1020));
  Put(kPenPacketMove, Packet(20, 0, 0.0, 1040));
  Put(kPenPacketTipDown, Packet(30, 0, 1.0, 1060));
  Put(kPenPacketMove, Packet(40, 0, 1.0, 1080));
  Put(kPenPacketMove, Packet(50, 0, 1.0, 1100));
  ASSERT_EQ(delivered.size(), 6u);
  // Hover: two records, the only one counted twice at first.
  EXPECT_DOUBLE_EQ(delivered[0].processed.x, 0.0);
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, (10 + 0) / 2.0);
  EXPECT_DOUBLE_EQ(delivered[2].processed.x, (20 + 10) / 2.0);
  EXPECT_DOUBLE_EQ(delivered[3].processed.x, (30 + 20) / 2.0);
  EXPECT_DOUBLE_EQ(delivered[3].processed.pressure, (1.0 + 0.0) / 2.0);
  // In the stroke the count grows by half a record: 2.5, then 3.
  EXPECT_DOUBLE_EQ(delivered[4].processed.x, (40 + 30 + 0.5 * 20) / 2.5);
  EXPECT_DOUBLE_EQ(delivered[4].processed.pressure, (1.0 + 1.0 + 0.5 * 0.0) / 2.5);
  EXPECT_DOUBLE_EQ(delivered[5].processed.x, (50 + 40 + 30) / 3.0);
}

TEST_F(QVDigitizerPacketQueueTest, StaleRecordsAreReplacedByTheLastUsableOne) {
  queue.SetCorrection(3, 10, 0, 0);
  Put(kPenPacketMove, Packet(0, 0, 0.0, 1000));
  Put(kPenPacketMove, Packet(10, 0, 0.0, 3000));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, 10.0);
}

TEST_F(QVDigitizerPacketQueueTest, AdaptiveCountFollowsThePensSpeed) {
  queue.SetCorrection(9, 20, 1, 0);  // scale 118, hover count 4
  Put(kPenPacketTipDown, Packet(0, 0, 1.0, 0));
  Put(kPenPacketMove, Packet(18, 0, 1.0, 20));
  const double slow = 4.0 + (118.0 - 18.0) / 118.0 / 2.0;  // a slow step adds half its share
  EXPECT_DOUBLE_EQ(queue.GetCurrentSmoothing(), slow);
  EXPECT_DOUBLE_EQ(delivered[1].processed.x, 18.0 / slow);
  Put(kPenPacketMove, Packet(318, 0, 1.0, 40));
  const double fast = slow + (118.0 - 300.0) / 118.0;  // a fast step takes its full share away
  EXPECT_DOUBLE_EQ(queue.GetCurrentSmoothing(), fast);
  EXPECT_DOUBLE_EQ(delivered[2].processed.x, (318.0 + 18.0 + (fast - 2.0) * 0.0) / fast);
  Put(kPenPacketMove, Packet(2000, 0, 1.0, 60));
  EXPECT_DOUBLE_EQ(queue.GetCurrentSmoothing(), 2.0);  // never below two records
}

// Settings that would keep a finishing stroke open for ever (a pressure limit that is tiny
// or negative) still end it.
TEST_F(QVDigitizerPacketQueueTest, FinishingEndsEvenUnderExtremeSettings) {
  for (const int32_t lift : {2147483647, -1}) {
    queue.SetCorrection(10, lift, 0, 0);
    delivered.clear();
    Put(kPenPacketTipDown, Packet(0, 0, 1.0, 0));
    Put(kPenPacketProximityLeave, Packet(0, 0, 0.0, 20));
    ASSERT_GE(delivered.size(), 3u);
    EXPECT_LE(delivered.size(), 4002u);
    EXPECT_EQ(delivered[delivered.size() - 2].kind, kPenPacketTipUp);
    EXPECT_DOUBLE_EQ(delivered[delivered.size() - 2].processed.pressure, 0.0);
    EXPECT_EQ(queue.GetStrokeState(), 0);
  }
}

TEST_F(QVDigitizerPacketQueueTest, EmptyReceiverThrowsWhenNeeded) {
  const QVDigitizerPacketReceiver empty;
  EXPECT_THROW(queue.PutPacket(kPenPacketMove, Packet(0, 0, 0.0, 1000), empty), std::bad_function_call);
  queue.PutPacket(kPenPacketMove, Packet(0, 0, 0.0, 1003), empty);  // withheld: not needed
}

// A pen that wanders in and out of proximity, touches and lifts at random, with random
// pressures, speeds, pauses and settings. Whatever happens, the receiver must see every
// down closed by exactly one up of its cursor family before the next down, and no other up.
// A touching pen presses with at least 0.01 here: one that reports no pressure while
// touching ends its stroke there, and its own up then comes outside the stroke.
TEST(QVDigitizerPacketQueueStreamTest, EveryDownIsClosedByExactlyOneUp) {
  std::mt19937 random(20240611);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  auto unit = [&]() { return random() / 4294967296.0; };
  for (int stream = 0; stream < 60; ++stream) {
    QVDigitizerPacketQueue queue;
    queue.SetCorrection(static_cast<int32_t>(below(41)), static_cast<int32_t>(below(41)),
                        static_cast<int32_t>(below(2)), 0);
    bool inStroke = false;
    uint32_t openUp = 0;
    int downs = 0;
    const auto receiver = [&](uint32_t kind, const SQVDigitizerPacket&,
                              const SDigitizerPacketQueueExtraParameter& e) {
      const bool isDown = kind == 4 || kind == 5 || kind == 7 || kind == 8;
      const bool isUp = kind == 6 || kind == 9;
      if (isDown) {
        ASSERT_FALSE(inStroke) << "stream " << stream << ": a down inside a stroke";
        inStroke = true;
        openUp = kind <= 5 ? 6 : 9;
        ++downs;
      } else if (isUp) {
        ASSERT_TRUE(inStroke) << "stream " << stream << ": an up outside a stroke";
        ASSERT_EQ(kind, openUp) << "stream " << stream;
        inStroke = false;
      } else if (kind == 3) {
        ASSERT_FALSE(inStroke) << "stream " << stream << ": left proximity inside a stroke";
      }
      ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.pressure));
    };

    bool inProximity = false;
    bool touching = false;
    int32_t cursorType = 2;
    double x = 500.0;
    double y = 500.0;
    int64_t time = 0;
    for (int step = 0; step < 3000; ++step) {
      time += below(10) == 0 ? 1500 : below(25);
      x += (unit() - 0.5) * (below(5) == 0 ? 200.0 : 8.0);
      y += (unit() - 0.5) * (below(5) == 0 ? 200.0 : 8.0);
      const double pressure = 0.01 + 0.99 * unit();
      uint32_t kind = kPenPacketMove;
      double packetPressure = touching ? pressure : 0.0;
      const uint32_t roll = below(100);
      if (!inProximity) {
        if (roll < 20) {
          cursorType = below(4) == 0 ? 3 : 2;
          kind = kPenPacketProximityEnter;
          inProximity = true;
        } else {
          continue;
        }
      } else if (roll < 3) {
        kind = kPenPacketProximityLeave;
        inProximity = false;
        touching = false;
        packetPressure = 0.0;
      } else if (!touching && roll < 15) {
        const bool tap = below(5) == 0;
        kind = cursorType == 3 ? (tap ? kPenPacketEraserDoubleTap : kPenPacketEraserDown)
                               : (tap ? kPenPacketTipDoubleTap : kPenPacketTipDown);
        touching = true;
        packetPressure = pressure;
      } else if (touching && roll < 25) {
        kind = cursorType == 3 ? kPenPacketEraserUp : kPenPacketTipUp;
        touching = false;
        packetPressure = 0.0;
      }
      queue.PutPacket(kind, Packet(x, y, packetPressure, time, cursorType), receiver);
      if (HasFatalFailure()) return;
    }
    queue.PutPacket(kPenPacketProximityLeave, Packet(x, y, 0.0, time + 10, cursorType), receiver);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(inStroke) << "stream " << stream;
    EXPECT_GT(downs, 0) << "stream " << stream;
  }
}

}  // namespace
}  // namespace Quivane
