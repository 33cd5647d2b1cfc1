#include <gtest/gtest.h>

#include <string>

#include "appcore/shortcuts/KeyNames.h"
#include "foundation/services/KeyCodeTable.h"

namespace Quivane {
namespace {

QVString NameOf(int32_t keyCode) {
  QVString name(u"stale");
  GetKeyName(name, keyCode);
  return name;
}

QVString Text(const std::string& ascii) { return QVString(ascii.c_str()); }

TEST(KeyNamesTest, LettersDigitsAndFunctionKeysAreNamedAfterTheirKeys) {
  // Derived from the virtual keys the codes stand for.
  for (int32_t code = 1; code <= 36; ++code) {
    EXPECT_EQ(Text(std::string(1, static_cast<char>(KeyCodeToVirtualKey(code)))), NameOf(code)) << code;
  }
  for (int32_t code = 37; code <= 60; ++code) {
    EXPECT_EQ(Text("F" + std::to_string(KeyCodeToVirtualKey(code) - 0x6F)), NameOf(code)) << code;
  }
  for (int32_t code = 61; code <= 70; ++code) {
    EXPECT_EQ(Text("Num" + std::to_string(KeyCodeToVirtualKey(code) - 0x60)), NameOf(code)) << code;
  }
}

TEST(KeyNamesTest, OtherKeysHaveTheirTabledNames) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {71, "Num+"},  {72, "Num-"},     {73, "Num*"},  {74, "Num/"},  {75, "Num="},      {77, "Num."},
      {78, "Num,"},  {79, "NumClear"}, {80, "-"},     {81, "^"},     {82, "@"},         {83, ";"},
      {84, ":"},     {85, "_"},        {86, "["},     {87, "]"},     {88, ","},         {89, "."},
      {90, "/"},     {91, "|"},        {94, "Tab"},   {95, "Space"}, {96, "BackSpace"}, {97, "Del"},
      {98, "Esc"},   {114, "Help"},    {115, "Home"}, {116, "End"},  {117, "PageUp"},   {118, "PageDown"},
      {119, "Left"}, {120, "Right"},   {121, "Up"},   {122, "Down"}, {127, "Clear"},    {139, "Insert"}};
  for (const auto& item : cases) EXPECT_EQ(QVString(item.name), NameOf(item.code)) << item.code;
}

TEST(KeyNamesTest, KeysWithoutANameEmptyTheOutput) {
  for (const int32_t code : {76, 92, 93, 99, 113, 123, 126, 128, 138, 140, 167, 0, -1, 1000}) {
    EXPECT_EQ(QVString(), NameOf(code)) << code;
  }
}

char16_t LowerCaseLetters(uint32_t virtualKey) {
  return virtualKey >= 0x41 && virtualKey <= 0x5A ? static_cast<char16_t>(u'a' + (virtualKey - 0x41)) : 0;
}

TEST(KeyNamesTest, KeyCharactersComeFromTheLayoutThroughTheVirtualKey) {
  EXPECT_EQ(0, GetKeyChar(1));  // nothing answers before the window layer does
  SetKeyCharacterProbe(LowerCaseLetters);
  EXPECT_EQ(u'a', GetKeyChar(1));
  EXPECT_EQ(u'z', GetKeyChar(26));
  EXPECT_EQ(0, GetKeyChar(27));  // "0" types nothing on this layout
  // Out-of-range codes type nothing rather than the key sharing their low byte (257 -> 1).
  EXPECT_EQ(0, GetKeyChar(257));
  EXPECT_EQ(0, GetKeyChar(0));
  EXPECT_EQ(0, GetKeyChar(-255));
  SetKeyCharacterProbe(nullptr);
}

TEST(KeyNamesTest, EnterAndEscapeKeys) {
  EXPECT_TRUE(IsEnterKey(93));
  EXPECT_TRUE(IsEnterKey(76));
  EXPECT_FALSE(IsEnterKey(98));
  EXPECT_FALSE(IsEnterKey(94));
  EXPECT_TRUE(IsEscapeKey(98));
  EXPECT_FALSE(IsEscapeKey(93));
}

}  // namespace
}  // namespace Quivane
