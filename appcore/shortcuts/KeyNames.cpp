#include "appcore/shortcuts/KeyNames.h"

#include <array>
#include <string>

#include "foundation/services/KeyCodeTable.h"

namespace Quivane {

namespace {

constexpr int32_t kLastKeyCode = 167;
constexpr int32_t kLastNamedKeyCode = 139;

using NameTable = std::array<std::string, kLastNamedKeyCode + 1>;

NameTable MakeNameTable() {
  NameTable names;
  for (int32_t i = 0; i < 26; ++i) names[1 + i] = std::string(1, static_cast<char>('A' + i));
  for (int32_t i = 0; i < 10; ++i) names[27 + i] = std::string(1, static_cast<char>('0' + i));
  for (int32_t i = 0; i < 24; ++i) names[37 + i] = "F" + std::to_string(i + 1);
  for (int32_t i = 0; i < 10; ++i) names[61 + i] = "Num" + std::to_string(i);
  // 76 is the keypad Enter, and 92 and 93 have no name either.
  const struct {
    int32_t code;
    const char* name;
  } others[] = {
      {71, "Num+"},  {72, "Num-"},     {73, "Num*"},  {74, "Num/"},  {75, "Num="},      {77, "Num."},
      {78, "Num,"},  {79, "NumClear"}, {80, "-"},     {81, "^"},     {82, "@"},         {83, ";"},
      {84, ":"},     {85, "_"},        {86, "["},     {87, "]"},     {88, ","},         {89, "."},
      {90, "/"},     {91, "|"},        {94, "Tab"},   {95, "Space"}, {96, "BackSpace"}, {97, "Del"},
      {98, "Esc"},   {114, "Help"},    {115, "Home"}, {116, "End"},  {117, "PageUp"},   {118, "PageDown"},
      {119, "Left"}, {120, "Right"},   {121, "Up"},   {122, "Down"}, {127, "Clear"},    {139, "Insert"},
  };
  for (const auto& other : others) names[other.code] = other.name;
  return names;
}

}  // namespace

void GetKeyName(QVString& out, int32_t keyCode) {
  static const NameTable names = MakeNameTable();
  out = QVString();
  if (keyCode < 1 || keyCode > kLastNamedKeyCode) return;
  out = QVString(names[keyCode].c_str());
}

char16_t GetKeyChar(int32_t keyCode) {
  // The code table reads only the low byte: a code out of range must not alias another key.
  if (keyCode < 1 || keyCode > kLastKeyCode) return 0;
  const uint8_t virtualKey = KeyCodeToVirtualKey(static_cast<uint32_t>(keyCode));
  return virtualKey == 0 ? 0 : GetKeyCharacter(virtualKey);
}

bool IsEnterKey(int32_t keyCode) { return keyCode == kKeyCodeEnter || keyCode == kKeyCodeKeypadEnter; }

bool IsEscapeKey(int32_t keyCode) { return keyCode == kKeyCodeEscape; }

}  // namespace Quivane
