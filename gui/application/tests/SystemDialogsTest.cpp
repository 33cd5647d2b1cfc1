#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "gui/application/QVModalBracket.h"
#include "gui/application/SystemDialogs.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/api/QVSystemDialogHost.h"
#include "platform/headless/QVScriptedDialogHost.h"

namespace Quivane {
namespace {

constexpr uint32_t kCommand = 900;

// A folder dialog that notes what the program looked like while it ran, or fails.
class ObservingDialogHost : public QVScriptedDialogHost {
 public:
  SFolderDialogAnswer RunFolderDialog(const SFolderDialogRequest& request) override {
    levelSeen = QVModalBracket::GetLevel();
    counterSeen = QVWindowRegistry::GetModalCounter();
    systemDialogSeen = QVWindowRegistry::IsSystemDialogOpen();
    commandRan = PerformCommand(kCommand) != 0 && executed;
    if (fail) throw std::runtime_error("the dialog failed");
    return QVScriptedDialogHost::RunFolderDialog(request);
  }

  bool fail = false;
  bool executed = false;
  int32_t levelSeen = -1;
  int32_t counterSeen = -1;
  bool systemDialogSeen = false;
  bool commandRan = true;
};

class SystemDialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QVSystemDialogHost::Install(&host);
    QVWindowRegistry::SetSystemDialogQuery(&IsModalBracketActive);
    commands.Connect(kCommand, [this](QVEvent& event) {
      QVCommandEventParameter command(event);
      if (command.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
        command.SetEnabled(1);
        command.WriteToEvent(event);
      } else {
        host.executed = true;
      }
      return 1u;
    });
  }
  void TearDown() override {
    QVSystemDialogHost::Install(nullptr);
    WindowTest::TearDown();
  }

  ObservingDialogHost host;
  QVCommandDispatcher commands{0, 0, 0};
};

TEST_F(SystemDialogsTest, ADialogRunsInsideTheBracketWithCommandsHeldBack) {
  host.QueueFolderAnswer(SFolderDialogAnswer{true, QVString(u"/tmp/chosen")});
  QVString path;
  EXPECT_EQ(ShowFolderDialog(path, QVString(u"/tmp"), true, QVString(u"Pick")), 1);
  EXPECT_EQ(path.ToU16String(), u"/tmp/chosen");
  EXPECT_EQ(host.levelSeen, 1);
  EXPECT_EQ(host.counterSeen, 1);
  EXPECT_TRUE(host.systemDialogSeen);
  EXPECT_FALSE(host.commandRan);
  EXPECT_FALSE(IsModalBracketActive());
  EXPECT_EQ(QVWindowRegistry::GetModalCounter(), 0);
  EXPECT_FALSE(QVWindowRegistry::IsSystemDialogOpen());
  EXPECT_EQ(PerformCommand(kCommand), 1u);
  EXPECT_TRUE(host.executed);
}

TEST_F(SystemDialogsTest, NestedBracketsChangeTheWindowsOnceAndAFailingDialogStillLeaves) {
  {
    QVModalBracket outer;
    host.fail = true;
    QVString path;
    EXPECT_THROW(ShowFolderDialog(path, QVString(), false, QVString()), std::runtime_error);
    EXPECT_EQ(host.levelSeen, 2);
    EXPECT_EQ(host.counterSeen, 1);
    EXPECT_EQ(QVModalBracket::GetLevel(), 1);
    EXPECT_EQ(QVWindowRegistry::GetModalCounter(), 1);
  }
  EXPECT_EQ(QVModalBracket::GetLevel(), 0);
  EXPECT_EQ(QVWindowRegistry::GetModalCounter(), 0);
}

TEST_F(SystemDialogsTest, CompositeModeNamesComeFromTheFrameworkStrings) {
  CreateResourceManager();
  auto expected = [](uint32_t id) {
    QVString text;
    QVResource::GetString(text, id, GetFrameworkResources());
    return text.ToU16String();
  };
  struct SCase {
    int32_t mode;
    uint32_t id;
  };
  for (const SCase c : {SCase{0, 0x260002}, SCase{35, 0x260025}, SCase{36, 0x260001}, SCase{-1, 0x260001}}) {
    QVString name;
    GetCompositeModeName(name, c.mode);
    EXPECT_EQ(name.ToU16String(), expected(c.id)) << c.mode;
    EXPECT_GT(name.GetLength(), 0);
  }
  EXPECT_NE(expected(0x260002), expected(0x260001));
  DestroyResourceManager();
}

}  // namespace
}  // namespace Quivane
