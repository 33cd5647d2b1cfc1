#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/api/SNativeKeyRecord.h"
#include "platform/posix/HeldKeys.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVMenuKeyState.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kIdentifier(u"5A0D1C2E-9B7F-4E31-8C6A-2F4B7D9E1A03");
constexpr NativeWindow kNoWindow = 0;

// Long parameters of key messages: repeat 1, the scan code, and the flags above bit 24.
constexpr int64_t kAltScan = 0x38 << 16, kRightAltScan = kAltScan | (int64_t(1) << 24);
constexpr int64_t kContext = int64_t(1) << 29, kPrevious = int64_t(1) << 30, kReleased = int64_t(1) << 31;

struct SSeen {
  std::vector<SNativeKeyRecord> keys;
  std::vector<std::pair<int32_t, int32_t>> menuKeys;
  std::vector<bool> armedAtKey;  // the menu key's armed state as the key slot saw it
  int32_t consumeCode = -1;      // key-down of this code is consumed
  int32_t clearArmedCode = -1;   // key-down of this code cancels the menu key
  bool throwInKey = false;
  int cursorRefreshes = 0;
  bool trackingMenu = false;
};
SSeen g_seen;

QVNativeApplicationCallbacks Callbacks() {
  QVNativeApplicationCallbacks callbacks;
  callbacks.key = [](QVNativeApplication* application, SNativeKeyRecord* record) {
    g_seen.keys.push_back(*record);
    g_seen.armedAtKey.push_back(QVNativeApplication::IsMenuKeyArmed(application));
    if (g_seen.throwInKey) throw std::runtime_error("key handler failed");
    if (record->kind == SNativeKeyRecord::kDown && record->keyCode == g_seen.clearArmedCode)
      QVNativeApplication::ClearMenuKeyArmed(application);
    if (record->kind == SNativeKeyRecord::kDown && record->keyCode == g_seen.consumeCode) record->result = 1;
  };
  callbacks.menuKey = [](QVNativeApplication*, SNativeMenuKeyRecord* record) {
    g_seen.menuKeys.emplace_back(record->kind, record->altHeld);
  };
  return callbacks;
}

class KeyPreTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = SSeen();
    InitializeKeyStates(0, 0);
    SetCursorRefresher([] { ++g_seen.cursorRefreshes; });
    QVMenuKeyState::SetMenuTrackingProbe([] { return g_seen.trackingMenu; });
    // Held-key flags live for the process: start with every one released.
    for (int32_t code : {101, 103, 105, 95}) SetHeldKeyState(code, false);
    g_seen.cursorRefreshes = 0;
    ASSERT_NE(QVNativeApplication::Create(Callbacks(), kIdentifier, 0, nullptr), nullptr);
  }
  void TearDown() override {
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    QVMenuKeyState::SetMenuTrackingProbe(nullptr);
    SetCursorRefresher(nullptr);
    ShutdownKeyStates();
  }

  // A key event as the back end reports it: the table first, then the message.
  static int32_t Press(uint32_t sidedKey, uint32_t messageKey, int64_t parameter, bool system = false) {
    KeyboardHook(sidedKey, false);
    return QVNativeApplication::PreTranslateKey(
        {kNoWindow, system ? kMessageSysKeyDown : kMessageKeyDown, messageKey, 1 | parameter});
  }
  static int32_t Release(uint32_t sidedKey, uint32_t messageKey, int64_t parameter, bool system = false) {
    KeyboardHook(sidedKey, true);
    return QVNativeApplication::PreTranslateKey({kNoWindow, system ? kMessageSysKeyUp : kMessageKeyUp,
                                                 messageKey, 1 | parameter | kPrevious | kReleased});
  }
  static std::vector<std::pair<int32_t, int32_t>> Menu(
      std::initializer_list<std::pair<int32_t, int32_t>> list) {
    return list;
  }
};

TEST_F(KeyPreTranslationTest, AltAloneArmsOnThePressAndReleasesAfterTheKeySlotSawIt) {
  Press(0xA4, 0x12, kAltScan | kContext, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{1, 1}}));
  Release(0xA4, 0x12, kAltScan | kContext, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{1, 1}, {2, 0}}));
  ASSERT_EQ(g_seen.keys.size(), 2u);
  EXPECT_EQ(g_seen.keys[0].kind, 1);
  EXPECT_EQ(g_seen.keys[0].keyCode, 103);
  EXPECT_EQ(g_seen.keys[1].kind, 2);
  EXPECT_TRUE(g_seen.armedAtKey[1]);
  EXPECT_FALSE(QVNativeApplication::IsMenuKeyArmed(QVNativeApplication::Get()));
}

TEST_F(KeyPreTranslationTest, CtrlThenAltReportsAltHeldWithoutArming) {
  Press(0xA2, 0x11, 0x1D << 16);
  EXPECT_TRUE(g_seen.menuKeys.empty());
  Press(0xA4, 0x12, kAltScan);
  EXPECT_EQ(g_seen.menuKeys, Menu({{2, 1}}));
  EXPECT_FALSE(QVNativeApplication::IsMenuKeyArmed(QVNativeApplication::Get()));
  Release(0xA4, 0x12, kAltScan);
  EXPECT_EQ(g_seen.menuKeys, Menu({{2, 1}, {2, 0}}));
}

TEST_F(KeyPreTranslationTest, AutoRepeatedAltReportsRepeatTwoAndChangesNothing) {
  Press(0xA4, 0x12, kAltScan | kContext, true);
  Press(0xA4, 0x12, kAltScan | kContext | kPrevious, true);
  Press(0xA4, 0x12, kAltScan | kContext | kPrevious, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{1, 1}}));
  ASSERT_EQ(g_seen.keys.size(), 3u);
  EXPECT_EQ(g_seen.keys[0].repeat, 1);
  EXPECT_EQ(g_seen.keys[1].repeat, 2);
  EXPECT_EQ(g_seen.keys[2].repeat, 2);
  EXPECT_TRUE(QVNativeApplication::IsMenuKeyArmed(QVNativeApplication::Get()));
}

TEST_F(KeyPreTranslationTest, AnotherKeyThatCancelsTheMenuKeyLeavesOnlyAltReleased) {
  g_seen.clearArmedCode = 6;  // F
  Press(0xA4, 0x12, kAltScan | kContext, true);
  Press(0x46, 0x46, (0x21 << 16) | kContext, true);
  Release(0xA4, 0x12, kAltScan | kContext, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{1, 1}, {2, 0}}));
  EXPECT_FALSE(g_seen.armedAtKey.back());
}

TEST_F(KeyPreTranslationTest, AHeldButtonOrAnOpenMenuKeepsAltFromArming) {
  MouseHook(0x201, 5, 5, 0);
  Press(0xA4, 0x12, kAltScan | kContext, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{2, 1}}));
  Release(0xA4, 0x12, kAltScan | kContext, true);
  MouseHook(0x202, 5, 5, 0);
  g_seen.menuKeys.clear();
  g_seen.trackingMenu = true;
  Press(0xA5, 0x12, kRightAltScan | kContext, true);
  EXPECT_EQ(g_seen.menuKeys, Menu({{2, 1}}));
}

TEST_F(KeyPreTranslationTest, ModifierKeysKeepTheirSideAlsoWhenReleased) {
  Press(0xA5, 0x12, kRightAltScan | kContext, true);
  Release(0xA5, 0x12, kRightAltScan | kContext, true);
  Press(0xA4, 0x12, kAltScan | kContext, true);
  Release(0xA4, 0x12, kAltScan | kContext, true);
  Press(0xA1, 0x10, 0x36 << 16);
  Release(0xA1, 0x10, 0x36 << 16);
  Press(0xA3, 0x11, (0x1D << 16) | (int64_t(1) << 24));
  Press(0xA2, 0x11, 0x1D << 16);
  Release(0xA2, 0x11, 0x1D << 16);
  Release(0xA3, 0x11, (0x1D << 16) | (int64_t(1) << 24));
  // Presses go by the held keys, so a left Ctrl pressed while the right is held reads as the
  // right one; releases go by their own message.
  std::vector<int32_t> codes;
  for (const SNativeKeyRecord& key : g_seen.keys) codes.push_back(key.keyCode);
  EXPECT_EQ(codes, (std::vector<int32_t>{104, 104, 103, 103, 102, 102, 106, 106, 105, 106}));
}

TEST_F(KeyPreTranslationTest, TheRecordCarriesTheParameterAndTheHeldModifiers) {
  KeyboardHook(0xA1, false);  // right Shift
  KeyboardHook(0xA3, false);  // right Ctrl
  Press(0x41, 0x41, (0x1E << 16) | (int64_t(1) << 24));
  Release(0x41, 0x41, 0x1E << 16);
  ASSERT_EQ(g_seen.keys.size(), 2u);
  const SNativeKeyRecord& down = g_seen.keys[0];
  EXPECT_EQ(down.keyCode, 1);
  EXPECT_EQ(down.character, 0);
  EXPECT_EQ(down.repeat, 1);
  EXPECT_EQ(down.scanCode, 0x1E);
  EXPECT_EQ(down.extended, 1);
  EXPECT_EQ(down.context, 0);
  EXPECT_EQ(down.previousState, 0);
  EXPECT_EQ(down.transition, 0);
  EXPECT_EQ(down.modifiers, 2 | 4);
  const SNativeKeyRecord& up = g_seen.keys[1];
  EXPECT_EQ(up.kind, 2);
  EXPECT_EQ(up.repeat, 1);
  EXPECT_EQ(up.previousState, 1);
  EXPECT_EQ(up.transition, 1);
}

TEST_F(KeyPreTranslationTest, CharactersCarryTheirUnitAndNoKeyCode) {
  QVNativeApplication::PreTranslateKey({kNoWindow, kMessageChar, 0x61, 0x1E0001});
  ASSERT_EQ(g_seen.keys.size(), 1u);
  EXPECT_EQ(g_seen.keys[0].kind, 3);
  EXPECT_EQ(g_seen.keys[0].keyCode, 0);
  EXPECT_EQ(g_seen.keys[0].character, 0x61);
}

TEST_F(KeyPreTranslationTest, DeadCharactersAndOtherMessagesNeverReachTheKeySlot) {
  g_seen.consumeCode = 0;
  for (uint32_t message :
       {kMessageDeadChar, kMessageSysDeadChar, 0x108u, kMessageUniChar, 0xFFu, 0x10Au, 0x200u})
    EXPECT_EQ(QVNativeApplication::PreTranslateKey({kNoWindow, message, 0x61, 1}), 0) << message;
  EXPECT_TRUE(g_seen.keys.empty());
}

TEST_F(KeyPreTranslationTest, WithoutAnApplicationEveryMessagePasses) {
  QVNativeApplication::Destroy(QVNativeApplication::Get());
  g_seen.consumeCode = 1;
  EXPECT_EQ(Press(0x41, 0x41, 0), 0);
  EXPECT_TRUE(g_seen.keys.empty());
}

TEST_F(KeyPreTranslationTest, ShiftPressedTwiceAsksForTheCursorOnce) {
  Press(0xA0, 0x10, 0x2A << 16);
  Press(0xA0, 0x10, (0x2A << 16) | kPrevious);
  EXPECT_EQ(g_seen.cursorRefreshes, 1);
  EXPECT_TRUE(IsHeldKey(102));
  Release(0xA0, 0x10, 0x2A << 16);
  Release(0xA0, 0x10, 0x2A << 16);
  EXPECT_EQ(g_seen.cursorRefreshes, 2);
  EXPECT_FALSE(IsHeldKey(101));
  Press(0x20, 0x20, 0x39 << 16);
  EXPECT_TRUE(IsHeldKey(95));
  Press(0x41, 0x41, 0x1E << 16);
  EXPECT_EQ(g_seen.cursorRefreshes, 3);
}

// The loops offer each message to the key slot before dispatching it.
class KeyLoopTest : public KeyPreTranslationTest {
 protected:
  void SetUp() override {
    KeyPreTranslationTest::SetUp();
    m_window = QVNativeWindowTable::Register([this](const SNativeMessage& message) {
      m_dispatched.emplace_back(message.message, message.wParam);
      return 0;
    });
  }
  void TearDown() override {
    QVNativeWindowTable::Unregister(m_window);
    KeyPreTranslationTest::TearDown();
  }
  void Post(uint32_t message, uint64_t wParam, int64_t lParam) {
    ASSERT_TRUE(QVNativeWindowTable::Post({m_window, message, wParam, lParam}));
  }

  NativeWindow m_window = 0;
  std::vector<std::pair<uint32_t, uint64_t>> m_dispatched;
};

TEST_F(KeyLoopTest, AConsumedPressTakesItsCharactersWithIt) {
  g_seen.consumeCode = 1;  // A
  Post(kMessageKeyDown, 0x41, 0x1E0001);
  Post(kMessageChar, u'a', 0x1E0001);
  Post(kMessageKeyUp, 0x41, 0xC01E0001);
  Post(kMessageKeyDown, 0x42, 0x300001);
  Post(kMessageChar, u'b', 0x300001);
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  const std::vector<std::pair<uint32_t, uint64_t>> expected = {
      {kMessageKeyUp, 0x41}, {kMessageKeyDown, 0x42}, {kMessageChar, u'b'}};
  EXPECT_EQ(m_dispatched, expected);
  // The consumed press and its character never reach the key slot twice: A down, A up,
  // B down, b.
  EXPECT_EQ(g_seen.keys.size(), 4u);
}

TEST_F(KeyLoopTest, AFailingKeySlotConsumesNothing) {
  g_seen.throwInKey = true;
  g_seen.consumeCode = 1;
  Post(kMessageKeyDown, 0x41, 0x1E0001);
  Post(kMessageChar, u'a', 0x1E0001);
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
  const std::vector<std::pair<uint32_t, uint64_t>> expected = {{kMessageKeyDown, 0x41}, {kMessageChar, u'a'}};
  EXPECT_EQ(m_dispatched, expected);
}

}  // namespace
