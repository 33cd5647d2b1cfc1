#include <gtest/gtest.h>

#include <vector>

#include "foundation/services/KeyCodeTable.h"
#include "platform/posix/KeyStateTable.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

std::vector<int32_t> g_keyUps;

class KeyStateTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_keyUps.clear();
    SetKeyUpSink([](int32_t keyCode) { g_keyUps.push_back(keyCode); });
    InitializeKeyStates(40, 50);
  }
  void TearDown() override {
    ShutdownKeyStates();
    SetKeyUpSink(nullptr);
  }
};

TEST_F(KeyStateTableTest, KeysFollowTheirEvents) {
  EXPECT_EQ(IsKeyDown(1), 0);
  KeyboardHook(0x41, false);
  EXPECT_EQ(GetKeyStateEntry(0x41), 0x80);
  EXPECT_EQ(IsKeyDown(1), 1);
  KeyboardHook(0x41, true);
  EXPECT_EQ(GetKeyStateEntry(0x41), 0);
  EXPECT_EQ(IsKeyDown(1), 0);
}

TEST_F(KeyStateTableTest, SidesAreKeptApartAndTheSidelessEntryTakesTheLastTransition) {
  KeyboardHook(0xA0, false);  // left Shift down
  KeyboardHook(0xA1, false);  // right Shift down
  KeyboardHook(0xA1, true);   // right Shift up while the left is held
  EXPECT_EQ(GetKeyStateEntry(0xA0), 0x80);
  EXPECT_EQ(GetKeyStateEntry(0xA1), 0);
  EXPECT_EQ(GetKeyStateEntry(0x10), 0);
  EXPECT_EQ(IsKeyDown(101), 1);
  EXPECT_EQ(IsKeyDown(102), 0);
  EXPECT_TRUE(IsKeyHeld(0x10));
  EXPECT_TRUE(IsKeyHeld(0xA0));
  EXPECT_FALSE(IsKeyHeld(0x11));
  KeyboardHook(0xA3, false);
  EXPECT_TRUE(IsKeyHeld(0x11));
  KeyboardHook(0xA0, true);
  EXPECT_FALSE(IsKeyHeld(0x10));
}

TEST_F(KeyStateTableTest, TheKeyStateProbeReadsTheTable) {
  KeyboardHook(0xA5, false);  // right Alt
  EXPECT_EQ(GetSidedVirtualKey(0x12), 0xA5u);
  KeyboardHook(0xA5, true);
  EXPECT_EQ(GetSidedVirtualKey(0x12), 0xA4u);
  KeyboardHook(0xA3, false);
  ShutdownKeyStates();
  EXPECT_EQ(GetSidedVirtualKey(0x11), 0xA2u);
}

TEST_F(KeyStateTableTest, InitializingClearsTheTables) {
  KeyboardHook(0x41, false);
  MouseHook(0x201, 1, 2, 0);
  InitializeKeyStates(7, 8);
  EXPECT_EQ(GetKeyStateEntry(0x41), 0);
  EXPECT_EQ(GetMouseButtons(), 0u);
  int32_t x = 0, y = 0;
  GetLastMousePosition(x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

TEST_F(KeyStateTableTest, PointerMessagesSetAndClearTheirButtons) {
  struct SCase {
    uint32_t message;
    uint32_t mouseData;
    uint32_t buttonsAfter;
  };
  const SCase cases[] = {
      {0x201, 0, 1},            // left down
      {0x204, 0, 3},            // right down
      {0xA2, 0, 2},             // non-client left up
      {0xA1, 0, 3},             // non-client left down
      {0x209, 0, 7},            // middle double click
      {0x20B, 1u << 16, 0xF},   // first extra down
      {0xAB, 2u << 16, 0x1F},   // non-client second extra down
      {0x20C, 1u << 16, 0x17},  // first extra up
      {0x20A, 0x780000, 0x17},  // the wheel changes nothing
      {0x200, 0, 0x17},         // a move changes nothing
      {0x20C, 3u << 16, 0x17},  // no such extra button
      {0x202, 0, 0x16},         // left up
      {0x205, 0, 0x14},         // right up
      {0x208, 0, 0x10},         // middle up
      {0xAC, 2u << 16, 0},      // non-client second extra up
  };
  int32_t step = 0;
  for (const SCase& c : cases) {
    MouseHook(c.message, step, -step, c.mouseData);
    EXPECT_EQ(GetMouseButtons(), c.buttonsAfter) << std::hex << c.message;
    int32_t x = 0, y = 0;
    GetLastMousePosition(x, y);
    EXPECT_EQ(x, step);
    EXPECT_EQ(y, -step);
    ++step;
  }
}

TEST_F(KeyStateTableTest, DeactivationReleasesEveryHeldKeyOnceAndClearsTheTable) {
  KeyboardHook(0x42, false);
  KeyboardHook(0x41, false);
  KeyboardHook(0x43, false);
  KeyboardHook(0x43, true);
  ReleaseHeldKeys();
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(GetKeyStateEntry(0x41), 0);
  EXPECT_EQ(GetKeyStateEntry(0x42), 0);
  ReleaseHeldKeys();
  EXPECT_EQ(g_keyUps.size(), 2u);
}

TEST_F(KeyStateTableTest, AHeldShiftIsReleasedOnceBySide) {
  KeyboardHook(0xA1, false);
  ReleaseHeldKeys();
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{102}));
}

TEST_F(KeyStateTableTest, AMoveLoopReleasesOnlyKeysThatWentUpDuringIt) {
  KeyboardHook(0x41, false);  // held before the move, released during it
  KeyboardHook(0x42, false);  // held before and after
  SnapshotKeyStates();
  KeyboardHook(0x41, true);
  KeyboardHook(0x43, false);  // pressed during the move, still held
  ReleaseChangedKeys();
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{1}));
}

TEST_F(KeyStateTableTest, KeyUpsGoInAscendingOrderOfVirtualKeys) {
  std::array<uint32_t, 256> flags{};
  flags[0x5A] = 1;
  flags[0x0D] = 3;
  flags[0x30] = 1;
  flags[0x10] = 1;  // the sideless Shift has no code of its own
  flags[0x07] = 1;  // nor has an unassigned key
  SendKeyUps(flags);
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{93, 27, 26}));
}

TEST_F(KeyStateTableTest, WithoutASinkKeyUpsGoNowhere) {
  SetKeyUpSink(nullptr);
  KeyboardHook(0x41, false);
  ReleaseHeldKeys();
  EXPECT_TRUE(g_keyUps.empty());
  EXPECT_EQ(GetKeyStateEntry(0x41), 0);
}

}  // namespace
