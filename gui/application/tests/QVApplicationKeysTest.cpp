#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/services/KeyCodeTable.h"
#include "gui/application/QVApplicationWindowLayer.h"
#include "gui/application/tests/ApplicationTestFixture.h"
#include "platform/api/SNativeKeyRecord.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;
using Legacy::SNativeMessage;

constexpr uint32_t kAlt = 0x12, kF5 = 0x74, kF6 = 0x75, kLetterF = 0x46, kTab = 0x09;
constexpr uint32_t kNoRepeatCommand = 500, kRepeatCommand = 501;

// Logs what the key route asks of the window layer; a focused view may claim every key.
class RecordingWindowLayer : public QVApplicationWindowLayer {
 public:
  bool ActiveWindowAcceptsShortcuts() override { return true; }
  bool KeyMayBeShortcut(const QVEvent&) override { return !claimKeys; }
  bool FocusedViewTakesKey(const QVEvent&) override { return false; }
  std::shared_ptr<QVView> GetShortcutTargetView() override { return nullptr; }
  bool IsMenuOpen() override { return false; }
  bool OpenMenuByMnemonic(char16_t character) override {
    log.push_back(std::string("mnemonic ") + static_cast<char>(character));
    return character == u'f';
  }
  bool OpenMenuBar() override {
    log.push_back("menu bar");
    return true;
  }
  void ShowMenuCues(bool show, int32_t) override { log.push_back(show ? "cues on" : "cues off"); }
  void EndMenuMode() override { log.push_back("end"); }
  void SetApplicationActive(bool) override {}
  bool QuitMayProceed() override { return true; }

  bool claimKeys = false;
  std::vector<std::string> log;
};

char16_t LetterKeys(uint32_t virtualKey) {
  return virtualKey >= 0x41 && virtualKey <= 0x5A ? static_cast<char16_t>(virtualKey - 0x41 + u'a') : 0;
}

// Key messages as the back ends queue them: repeats carry the previous-state bit, releases
// the transition bit too.
int32_t Key(uint32_t virtualKey, bool down, bool repeated = false, bool alt = false) {
  int64_t parameter = 1;
  if (alt) parameter |= Legacy::kKeyContextBit;
  if (repeated || !down) parameter |= Legacy::kKeyPreviousBit;
  if (!down) parameter |= Legacy::kKeyTransitionBit;
  uint32_t message = down ? Legacy::kMessageKeyDown : Legacy::kMessageKeyUp;
  if (alt || virtualKey == kAlt) message = down ? Legacy::kMessageSysKeyDown : Legacy::kMessageSysKeyUp;
  return QVNativeApplication::PreTranslateKey(SNativeMessage{0, message, virtualKey, parameter});
}

class ApplicationKeysTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    QVApplicationWindowLayer::Install(windows);
    SetKeyCharacterProbe(&LetterKeys);
    dispatcher.Connect(kNoRepeatCommand, [this](QVEvent& event) { return Handle(event); });
    dispatcher.Connect(kRepeatCommand, [this](QVEvent& event) { return Handle(event); });
    shortcuts->Add(kNoRepeatCommand, VirtualKeyToKeyCode(kF5), 0, 1);
    shortcuts->Add(kRepeatCommand, VirtualKeyToKeyCode(kF6), 0, 0);
  }
  void TearDown() override {
    SetKeyCharacterProbe(nullptr);
    QVApplicationWindowLayer::Install(nullptr);
    ApplicationTest::TearDown();
  }

  uint32_t Handle(QVEvent& event) {
    QVCommandEventParameter command(event);
    if (command.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
      command.SetEnabled(1);
      command.WriteToEvent(event);
    } else {
      performed.push_back(command.GetCommandID());
    }
    return 1;
  }
  // Runs the key presses inside the application's message loop.
  void RunKeys(const std::function<void()>& keys) {
    TestApplication* application = Make();
    application->onStart = [this, keys](TestApplication& self) {
      self.SetShortcutTable(shortcuts);
      keys();
      PostQuit(0);
    };
    ASSERT_EQ(application->Run(), 1);
  }

  std::shared_ptr<RecordingWindowLayer> windows = std::make_shared<RecordingWindowLayer>();
  std::shared_ptr<QVCommandShortcut> shortcuts = std::make_shared<QVCommandShortcut>();
  QVCommandDispatcher dispatcher{0, 0, 0};
  std::vector<uint32_t> performed;
};

TEST_F(ApplicationKeysTest, AShortcutRunsItsCommandAndANoRepeatEntryOnlyOnTheFirstPress) {
  std::vector<int32_t> consumed;
  RunKeys([&] {
    for (auto [key, repeated] : {std::pair{kF5, false}, {kF5, true}, {kF6, false}, {kF6, true}})
      consumed.push_back(Key(key, true, repeated));
  });
  EXPECT_EQ(performed, (std::vector<uint32_t>{kNoRepeatCommand, kRepeatCommand, kRepeatCommand}));
  EXPECT_EQ(consumed, (std::vector<int32_t>{1, 0, 1, 1}));
}

TEST_F(ApplicationKeysTest, AKeyTheFocusedViewClaimsIsNoShortcutAndEndsMenuMode) {
  windows->claimKeys = true;
  int32_t consumed = -1;
  RunKeys([&] { consumed = Key(kF5, true); });
  EXPECT_TRUE(performed.empty());
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(windows->log, std::vector<std::string>{"end"});
}

TEST_F(ApplicationKeysTest, AltAloneOpensTheMenuBar) {
  int32_t consumed = -1;
  RunKeys([&] {
    Key(kAlt, true);
    consumed = Key(kAlt, false);
  });
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(windows->log, (std::vector<std::string>{"cues on", "menu bar", "cues off"}));
}

TEST_F(ApplicationKeysTest, AltAndALetterOpenItsMnemonicInsteadOfTheMenuBar) {
  int32_t consumed = -1;
  RunKeys([&] {
    Key(kAlt, true);
    consumed = Key(kLetterF, true, false, true);
    Key(kLetterF, false, false, true);
    Key(kAlt, false);
  });
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(windows->log, (std::vector<std::string>{"cues on", "mnemonic f", "cues off"}));
}

TEST_F(ApplicationKeysTest, AnotherKeyAfterAltCancelsTheMenuMode) {
  RunKeys([&] {
    Key(kAlt, true);
    Key(kTab, true, false, true);
    Key(kAlt, false);
  });
  EXPECT_EQ(windows->log, (std::vector<std::string>{"cues on", "end", "cues off"}));
}

}  // namespace
}  // namespace Quivane
