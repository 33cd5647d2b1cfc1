#include "foundation/services/KeyCodeTable.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Quivane {

namespace {

// {first key code, first virtual key, count}: runs of consecutive pairs.
struct SKeyRun {
  uint8_t keyCode;
  uint8_t virtualKey;
  uint8_t count;
};

constexpr SKeyRun kRuns[] = {
    {1, 0x41, 26},  {27, 0x30, 10}, {37, 0x70, 24}, {61, 0x60, 10}, {71, 0x6B, 1},  {72, 0x6D, 1},
    {73, 0x6A, 1},  {74, 0x6F, 1},  {76, 0x6C, 1},  {77, 0x6E, 1},  {80, 0xBD, 1},  {81, 0xDE, 1},
    {82, 0xC0, 1},  {83, 0xBB, 1},  {84, 0xBA, 1},  {85, 0xE2, 1},  {86, 0xDB, 1},  {87, 0xDD, 1},
    {88, 0xBC, 1},  {89, 0xBE, 2},  {91, 0xDC, 1},  {92, 0x2C, 1},  {93, 0x0D, 1},  {94, 0x09, 1},
    {95, 0x20, 1},  {96, 0x08, 1},  {97, 0x2E, 1},  {98, 0x1B, 1},  {101, 0xA0, 2}, {103, 0xA4, 2},
    {105, 0xA2, 2}, {107, 0x5B, 2}, {109, 0x14, 1}, {111, 0xAE, 2}, {113, 0xAD, 1}, {114, 0x2F, 1},
    {115, 0x24, 1}, {116, 0x23, 1}, {117, 0x21, 2}, {119, 0x25, 1}, {120, 0x27, 1}, {121, 0x26, 1},
    {122, 0x28, 1}, {125, 0x15, 1}, {126, 0x03, 1}, {127, 0x0C, 1}, {128, 0x13, 1}, {129, 0x17, 3},
    {132, 0x1C, 4}, {136, 0x29, 3}, {139, 0x2D, 1}, {140, 0x5D, 1}, {141, 0x5F, 1}, {142, 0x90, 2},
    {144, 0xA6, 7}, {151, 0xB0, 8}, {159, 0xE5, 1}, {160, 0xE7, 1}, {161, 0xF6, 6}, {167, 0xFD, 1},
};

constexpr uint32_t kShift = 0x10, kControl = 0x11, kMenu = 0x12;
constexpr uint32_t kLeftShift = 0xA0, kRightShift = 0xA1;
constexpr uint32_t kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr uint32_t kLeftMenu = 0xA4, kRightMenu = 0xA5;

struct STables {
  std::array<uint8_t, 256> toKeyCode{};
  std::array<uint8_t, 256> toVirtualKey{};
};

STables g_tables;
std::once_flag g_filled;
std::atomic<SKeyStateProbe> g_keyState{nullptr};
std::atomic<SKeyCharacterProbe> g_keyCharacter{nullptr};

void FillTables() {
  for (const SKeyRun& run : kRuns)
    for (int i = 0; i < run.count; ++i)
      g_tables.toKeyCode[run.virtualKey + i] = static_cast<uint8_t>(run.keyCode + i);
  // The inverse is derived from the first table so the two can never disagree.
  for (int vk = 0; vk < 256; ++vk)
    if (g_tables.toKeyCode[vk] != 0) g_tables.toVirtualKey[g_tables.toKeyCode[vk]] = static_cast<uint8_t>(vk);
}

bool IsDown(uint32_t virtualKey) {
  const SKeyStateProbe probe = g_keyState.load();
  return probe != nullptr && probe(virtualKey);
}

}  // namespace

void InitKeyCodeTables() { std::call_once(g_filled, FillTables); }

uint8_t VirtualKeyToKeyCode(uint32_t virtualKey) {
  InitKeyCodeTables();
  return g_tables.toKeyCode[virtualKey & 0xFF];
}

uint8_t KeyCodeToVirtualKey(uint32_t keyCode) {
  InitKeyCodeTables();
  return g_tables.toVirtualKey[keyCode & 0xFF];
}

void SetKeyStateProbe(SKeyStateProbe probe) { g_keyState.store(probe); }

void SetKeyCharacterProbe(SKeyCharacterProbe probe) { g_keyCharacter.store(probe); }

uint32_t GetSidedVirtualKey(uint32_t virtualKey) {
  switch (virtualKey) {
    case kShift:
      return IsDown(kRightShift) ? kRightShift : kLeftShift;
    case kControl:
      return IsDown(kRightControl) ? kRightControl : kLeftControl;
    case kMenu:
      return IsDown(kRightMenu) ? kRightMenu : kLeftMenu;
    default:
      return virtualKey;
  }
}

uint32_t GetSidelessVirtualKey(uint32_t virtualKey) {
  switch (virtualKey) {
    case kLeftShift:
    case kRightShift:
      return kShift;
    case kLeftControl:
    case kRightControl:
      return kControl;
    case kLeftMenu:
    case kRightMenu:
      return kMenu;
    default:
      return virtualKey;
  }
}

char16_t GetKeyCharacter(uint32_t virtualKey) {
  const SKeyCharacterProbe probe = g_keyCharacter.load();
  return probe != nullptr ? probe(virtualKey & 0xFF) : 0;
}

}  // namespace Quivane
