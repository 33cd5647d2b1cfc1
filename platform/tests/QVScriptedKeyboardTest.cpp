#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/services/KeyCodeTable.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/headless/QVScriptedKeyboard.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

std::vector<std::pair<int32_t, int32_t>> g_menuKeys;
std::vector<SNativeKeyRecord> g_keys;

class QVScriptedKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeKeyStates(0, 0);
    g_menuKeys.clear();
    g_keys.clear();
    m_window = QVNativeWindowTable::Register([](const SNativeMessage&) { return int64_t(0); });
  }
  void TearDown() override {
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    QVNativeWindowTable::Unregister(m_window);
    ShutdownKeyStates();
  }

  // The queued messages as (number, word parameter, long parameter).
  static std::vector<SNativeMessage> Queued() {
    std::vector<SNativeMessage> messages;
    SNativeMessage message;
    while (QVMessageQueue::ForCurrentThread()->Peek(message, {}, true)) messages.push_back(message);
    return messages;
  }

  static void CreateApplication() {
    QVNativeApplicationCallbacks callbacks;
    callbacks.key = [](QVNativeApplication*, SNativeKeyRecord* record) { g_keys.push_back(*record); };
    callbacks.menuKey = [](QVNativeApplication*, SNativeMenuKeyRecord* record) {
      g_menuKeys.emplace_back(record->kind, record->altHeld);
    };
    ASSERT_NE(
        QVNativeApplication::Create(callbacks, QVString(u"3B8E1F4A-6C2D-4A7E-9F15-0D2C4B6E8A13"), 0, nullptr),
        nullptr);
  }

  QVScriptedKeyboard m_keyboard;
  NativeWindow m_window = 0;
};

TEST_F(QVScriptedKeyboardTest, KeysQueueTheirMessagesAndCharacters) {
  ASSERT_TRUE(m_keyboard.Press(m_window, 0xA1));
  ASSERT_TRUE(m_keyboard.Press(m_window, 0x41));
  EXPECT_EQ(IsKeyDown(102), 1);
  EXPECT_EQ(IsKeyDown(1), 1);
  ASSERT_TRUE(m_keyboard.Release(m_window, 0x41));
  ASSERT_TRUE(m_keyboard.Release(m_window, 0xA1));
  const std::vector<SNativeMessage> messages = Queued();
  const int64_t rightShift = int64_t(0x36) << 16, released = (int64_t(1) << 30) | (int64_t(1) << 31);
  const SNativeMessage expected[] = {
      {m_window, 0x100, 0x10, 1 | rightShift},
      {m_window, 0x100, 0x41, 1},
      {m_window, 0x102, u'A', 1},
      {m_window, 0x101, 0x41, 1 | released},
      {m_window, 0x101, 0x10, 1 | rightShift | released},
  };
  ASSERT_EQ(messages.size(), std::size(expected));
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].window, expected[i].window) << i;
    EXPECT_EQ(messages[i].message, expected[i].message) << i;
    EXPECT_EQ(messages[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(messages[i].lParam, expected[i].lParam) << i;
  }
  EXPECT_EQ(IsKeyDown(102), 0);
}

TEST_F(QVScriptedKeyboardTest, CtrlTypesControlCharactersAndAltSystemOnes) {
  m_keyboard.Press(m_window, 0xA2);
  m_keyboard.Press(m_window, 0x43);
  m_keyboard.Press(m_window, 0x31);  // a digit types nothing with Ctrl
  m_keyboard.Release(m_window, 0x31);
  m_keyboard.Release(m_window, 0x43);
  m_keyboard.Release(m_window, 0xA2);
  m_keyboard.Press(m_window, 0xA4);
  m_keyboard.Press(m_window, 0x46);
  std::vector<std::pair<uint32_t, uint64_t>> seen;
  for (const SNativeMessage& message : Queued()) seen.emplace_back(message.message, message.wParam);
  const std::vector<std::pair<uint32_t, uint64_t>> expected = {
      {0x100, 0x11}, {0x100, 0x43}, {0x102, 0x03}, {0x100, 0x31}, {0x101, 0x31},
      {0x101, 0x43}, {0x101, 0x11}, {0x104, 0x12}, {0x104, 0x46}, {0x106, u'f'}};
  EXPECT_EQ(seen, expected);
}

TEST_F(QVScriptedKeyboardTest, AltAloneArmsTheMenuKeyAndCtrlAltDoesNot) {
  CreateApplication();
  m_keyboard.Press(m_window, 0xA4);
  m_keyboard.Release(m_window, 0xA4);
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  EXPECT_EQ(g_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 0}}));
  g_menuKeys.clear();
  m_keyboard.Press(m_window, 0xA3);
  m_keyboard.Press(m_window, 0xA5);
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  EXPECT_EQ(g_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
  ASSERT_EQ(g_keys.size(), 4u);
  EXPECT_EQ(g_keys[1].keyCode, 103);
  EXPECT_EQ(g_keys[3].keyCode, 104);
  EXPECT_EQ(g_keys[3].modifiers, 1 | 4);
}

TEST_F(QVScriptedKeyboardTest, AHeldKeyRepeats) {
  CreateApplication();
  m_keyboard.Press(m_window, 0x41);
  m_keyboard.Press(m_window, 0x41);
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  ASSERT_EQ(g_keys.size(), 4u);  // down, 'a', down, 'a'
  EXPECT_EQ(g_keys[0].repeat, 1);
  EXPECT_EQ(g_keys[2].repeat, 2);
}

TEST_F(QVScriptedKeyboardTest, CommittedTextComesAsCharactersAlone) {
  ASSERT_TRUE(m_keyboard.Commit(m_window, QVString(u"\u65E5\u672C")));
  const std::vector<SNativeMessage> messages = Queued();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, 0x102u);
  EXPECT_EQ(messages[0].wParam, 0x65E5u);
  EXPECT_EQ(messages[1].wParam, 0x672Cu);
}

TEST_F(QVScriptedKeyboardTest, AWindowThatIsGoneTakesNothing) {
  EXPECT_FALSE(m_keyboard.Press(m_window + 1000, 0x41));
  EXPECT_FALSE(m_keyboard.Commit(m_window + 1000, QVString(u"x")));
}

TEST_F(QVScriptedKeyboardTest, TheKeyCharacterProbeReadsTheScriptedLayout) {
  EXPECT_EQ(GetKeyCharacter(0x41), u'a');
  EXPECT_EQ(GetKeyCharacter(0xBA), u';');
  EXPECT_EQ(GetKeyCharacter(0x65), u'5');
  EXPECT_EQ(GetKeyCharacter(0x70), 0);
  m_keyboard.SetCharacter(0xBA, u'\u00FC');
  EXPECT_EQ(GetKeyCharacter(0xBA), u'\u00FC');
}

TEST(QVScriptedKeyboardLifeTest, WithoutAKeyboardKeysTypeNothing) {
  { QVScriptedKeyboard keyboard; }
  EXPECT_EQ(GetKeyCharacter(0x41), 0);
}

}  // namespace
