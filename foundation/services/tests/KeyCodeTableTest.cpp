#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "foundation/services/KeyCodeTable.h"

using namespace Quivane;

namespace {

// The key code table as it is written down for people: "codes virtual-keys", ranges with a dash.
const char* const kTableRows[] = {
    "1-26 0x41-0x5A",    "27-36 0x30-0x39",   "37-60 0x70-0x87",   "61-70 0x60-0x69",   "71 0x6B",
    "72 0x6D",           "73 0x6A",           "74 0x6F",           "76 0x6C",           "77 0x6E",
    "80 0xBD",           "81 0xDE",           "82 0xC0",           "83 0xBB",           "84 0xBA",
    "85 0xE2",           "86 0xDB",           "87 0xDD",           "88 0xBC",           "89-90 0xBE-0xBF",
    "91 0xDC",           "92 0x2C",           "93 0x0D",           "94 0x09",           "95 0x20",
    "96 0x08",           "97 0x2E",           "98 0x1B",           "101-102 0xA0-0xA1", "103-104 0xA4-0xA5",
    "105-106 0xA2-0xA3", "107-108 0x5B-0x5C", "109 0x14",          "111-112 0xAE-0xAF", "113 0xAD",
    "114 0x2F",          "115 0x24",          "116 0x23",          "117-118 0x21-0x22", "119 0x25",
    "120 0x27",          "121 0x26",          "122 0x28",          "125 0x15",          "126 0x03",
    "127 0x0C",          "128 0x13",          "129-131 0x17-0x19", "132-135 0x1C-0x1F", "136-138 0x29-0x2B",
    "139 0x2D",          "140 0x5D",          "141 0x5F",          "142-143 0x90-0x91", "144-150 0xA6-0xAC",
    "151-158 0xB0-0xB7", "159 0xE5",          "160 0xE7",          "161-166 0xF6-0xFB", "167 0xFD",
};

std::map<int, int> ParseTable() {
  std::map<int, int> pairs;
  for (const char* row : kTableRows) {
    int c0 = 0, c1 = 0, v0 = 0, v1 = 0;
    if (std::sscanf(row, "%d-%d 0x%x-0x%x", &c0, &c1, &v0, &v1) != 4) {
      EXPECT_EQ(std::sscanf(row, "%d 0x%x", &c0, &v0), 2) << row;
      c1 = c0;
      v1 = v0;
    }
    EXPECT_EQ(c1 - c0, v1 - v0) << row;
    for (int i = 0; i <= c1 - c0; ++i) pairs[c0 + i] = v0 + i;
  }
  return pairs;
}

bool g_rightShiftDown = false;
bool g_rightControlDown = false;
bool g_rightAltDown = false;

bool FakeKeyState(uint32_t vk) {
  return (vk == 0xA1 && g_rightShiftDown) || (vk == 0xA3 && g_rightControlDown) ||
         (vk == 0xA5 && g_rightAltDown);
}

char16_t FakeCharacter(uint32_t vk) { return vk == 0x41 ? u'a' : 0; }

}  // namespace

TEST(KeyCodeTable, EveryPairRoundTripsAndTheRestMapToZero) {
  const std::map<int, int> pairs = ParseTable();
  ASSERT_EQ(pairs.size(), 159u);
  std::map<int, int> byVirtualKey;
  for (const auto& [code, vk] : pairs) {
    EXPECT_EQ(KeyCodeToVirtualKey(code), vk) << code;
    EXPECT_EQ(VirtualKeyToKeyCode(vk), code) << vk;
    byVirtualKey[vk] = code;
  }
  for (int code = 0; code < 256; ++code) {
    if (pairs.count(code) == 0) {
      EXPECT_EQ(KeyCodeToVirtualKey(code), 0) << code;
    }
  }
  for (int vk = 0; vk < 256; ++vk) {
    if (byVirtualKey.count(vk) == 0) {
      EXPECT_EQ(VirtualKeyToKeyCode(vk), 0) << vk;
    }
  }
}

TEST(KeyCodeTable, LooksUpTheLowEightBits) {
  EXPECT_EQ(KeyCodeToVirtualKey(93), 0x0D);
  EXPECT_EQ(VirtualKeyToKeyCode(0x0D), 93);
  EXPECT_EQ(VirtualKeyToKeyCode(0x100 + 0x0D), 93);
}

TEST(KeyCodeTable, SidedModifiersFollowTheKeyState) {
  SetKeyStateProbe(nullptr);
  EXPECT_EQ(GetSidedVirtualKey(0x10), 0xA0u);
  EXPECT_EQ(GetSidedVirtualKey(0x11), 0xA2u);
  EXPECT_EQ(GetSidedVirtualKey(0x12), 0xA4u);
  SetKeyStateProbe(FakeKeyState);
  g_rightShiftDown = true;
  EXPECT_EQ(GetSidedVirtualKey(0x10), 0xA1u);
  EXPECT_EQ(GetSidedVirtualKey(0x11), 0xA2u);
  g_rightControlDown = g_rightAltDown = true;
  EXPECT_EQ(GetSidedVirtualKey(0x11), 0xA3u);
  EXPECT_EQ(GetSidedVirtualKey(0x12), 0xA5u);
  EXPECT_EQ(GetSidedVirtualKey(0x41), 0x41u);
  SetKeyStateProbe(nullptr);
}

TEST(KeyCodeTable, SidedModifiersLoseTheirSide) {
  const uint32_t cases[][2] = {{0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11},
                               {0xA4, 0x12}, {0xA5, 0x12}, {0x41, 0x41}, {0x10, 0x10}};
  for (const auto& c : cases) EXPECT_EQ(GetSidelessVirtualKey(c[0]), c[1]) << c[0];
}

TEST(KeyCodeTable, CharactersComeFromTheInstalledProbe) {
  SetKeyCharacterProbe(nullptr);
  EXPECT_EQ(GetKeyCharacter(0x41), 0);
  SetKeyCharacterProbe(FakeCharacter);
  EXPECT_EQ(GetKeyCharacter(0x41), u'a');
  EXPECT_EQ(GetKeyCharacter(0x141), u'a');
  SetKeyCharacterProbe(nullptr);
}
