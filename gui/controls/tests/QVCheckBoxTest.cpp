#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/display/DisplayScale.h"
#include "gui/controls/ButtonFaces.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/FindButtonByCommand.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

const QVNamedIdentifier kBoxCommand(nullptr, nullptr, 0);

// A check box under a root that logs its state changes, clicks and performed commands.
class QVCheckBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    root = QVView::MakeShared<InputRoot>();
    root->Move(SRect{0, 0, 200, 100});
    root->ConnectCommand(static_cast<uint32_t>(CheckBoxStateChanged.GetID()), [this](QVEvent&) -> uint32_t {
      log.push_back("changed " + std::to_string(QVCheckBox::GetCheckState(box)));
      return 0;
    });
    root->ConnectCommand(static_cast<uint32_t>(CheckBoxClicked.GetID()), [this](QVEvent&) -> uint32_t {
      log.push_back("clicked");
      return handleClicks ? 1 : 0;
    });
    root->ConnectCommandQuery(Command(), [this](QVEvent& event) -> uint32_t {
      QVCommandEventParameter command(event);
      if (command.GetEventID() == static_cast<uint32_t>(CommandExecuteEvent.GetID())) {
        log.push_back("performed");
      } else {
        command.SetEnabled(1);
        command.SetChecked(commandChecked);
        command.WriteToEvent(event);
      }
      return 1;
    });
    box = std::make_shared<QVCheckBox>();
    box->Move(SRect{10, 10, 110, 30});
    root->AddChild(box);
    QVView::InitShared(box);
    QVCheckBox::SetCommand(box, Command());
  }
  static uint32_t Command() { return static_cast<uint32_t>(kBoxCommand.GetID()); }
  void Click() {
    QVEvent down = Mouse(MouseLeftDownEvent, SPoint{3, 3});
    box->DispatchEvent(down);
    QVEvent up = Mouse(MouseLeftUpEvent, SPoint{3, 3});
    box->DispatchEvent(up);
  }

  std::shared_ptr<InputRoot> root;
  std::shared_ptr<QVCheckBox> box;
  std::vector<std::string> log;
  bool handleClicks = false;
  uint32_t commandChecked = 0;
};

using Log = std::vector<std::string>;

TEST_F(QVCheckBoxTest, CreationSendsOneStateChangeFromMixedToUnchecked) {
  EXPECT_EQ((Log{"changed 0"}), log);
  QVCheckBox::SetCheckState(box, 0);
  EXPECT_EQ((Log{"changed 0"}), log);
}

TEST_F(QVCheckBoxTest, ClicksToggleAndMixedBecomesChecked) {
  log.clear();
  Click();
  EXPECT_EQ((Log{"changed 1", "clicked", "performed"}), log);
  Click();
  EXPECT_EQ(0, QVCheckBox::GetCheckState(box));
  QVCheckBox::SetCheckState(box, 2);
  log.clear();
  handleClicks = true;
  Click();
  EXPECT_EQ((Log{"changed 1", "clicked"}), log);
  EXPECT_TRUE(QVCheckBox::IsChecked(box));
}

TEST_F(QVCheckBoxTest, ManualToggleKeepsTheStateButStillReportsTheClick) {
  QVCheckBox::SetManualToggle(box, 1);
  log.clear();
  Click();
  EXPECT_EQ((Log{"clicked", "performed"}), log);
  EXPECT_EQ(0, QVCheckBox::GetCheckState(box));
}

TEST_F(QVCheckBoxTest, SpaceClicksButReturnDoesNot) {
  log.clear();
  QVEvent down = Key(KeyDownEvent, kKeyCodeSpace);
  box->DispatchEvent(down);
  QVEvent up = Key(KeyUpEvent, kKeyCodeSpace);
  box->DispatchEvent(up);
  EXPECT_EQ((Log{"changed 1", "clicked", "performed"}), log);
  EXPECT_EQ(0, box->AcceptsKey(1));
  EXPECT_EQ(1, box->AcceptsKey(4));
}

TEST_F(QVCheckBoxTest, MnemonicFocusesAndClicks) {
  log.clear();
  box->FocusIfAcceptsKeys();
  EXPECT_EQ(root->focus.lock(), box);
  EXPECT_EQ((Log{"changed 1", "clicked", "performed"}), log);
}

TEST_F(QVCheckBoxTest, CheckFollowsTheCommandState) {
  commandChecked = 1;
  QVCheckBox::UpdateCheckFromCommand(box);
  EXPECT_TRUE(QVCheckBox::IsChecked(box));
  commandChecked = 0;
  QVCheckBox::UpdateCheckFromCommand(box);
  EXPECT_FALSE(QVCheckBox::IsChecked(box));
}

TEST_F(QVCheckBoxTest, DrawingPassesStateAndMnemonicAsCheckFaceFlags) {
  QVCheckBox::SetText(box, QVString("Snap"));
  box->SetAccessKey(u'n');
  QVCheckBox::SetChecked(box, true);
  QVPushButton::SetHover(box, true);
  const auto font = FindControlFont();
  ASSERT_NE(nullptr, font);
  auto gc = std::make_shared<ControlRecorder>();
  Draw(*box, gc, 0x2 | 0x8);
  ControlRecorder expected;
  using namespace ButtonFace;
  DrawCheckBoxFace(expected, SRect{0, 0, 100, 20}, QVPiece(), QVString("S&nap"), kCheckSquare,
                   kEnabled | kHot | kFocused | CheckFace::kMnemonicShown, 1, Entry(5), Entry(13), Entry(14),
                   Entry(6), *font);
  EXPECT_EQ(expected.fills, gc->fills);
  EXPECT_EQ(expected.texts, gc->texts);
  ASSERT_EQ(1u, gc->texts.size());
  EXPECT_EQ(9, gc->texts[0].flags);
}

TEST_F(QVCheckBoxTest, PreferredSizeUsesTheScaledBox) {
  const auto font = FindControlFont();
  ASSERT_NE(nullptr, font);
  QVCheckBox::SetText(box, QVString("Snap"));
  SRect size;
  ASSERT_TRUE(QVCheckBox::GetPreferredSize(box, size));
  EXPECT_EQ(CalcCheckBoxSize(QVPiece(), QVString("Snap"), kCheckSquare, false, *font, ScaleToDisplayY(16)),
            size);
}

TEST_F(QVCheckBoxTest, OperationsOnOtherViewsAnswerDefaults) {
  const QVView::Pointer plain = QVView::Create();
  EXPECT_EQ(2, QVCheckBox::GetCheckState(plain));
  EXPECT_FALSE(QVCheckBox::IsChecked(nullptr));
  QVString text("x");
  EXPECT_FALSE(QVCheckBox::GetText(plain, text));
  EXPECT_EQ(QVString(), text);
  EXPECT_EQ(0u, QVCheckBox::GetManualToggle(plain));
  QVCheckBox::UpdateEnabledFromCommand(plain);
  EXPECT_FALSE(plain->IsEnabled());
}

TEST_F(QVCheckBoxTest, FindCheckBoxByCommand) {
  EXPECT_EQ(box, FindCheckBoxByCommand(root, Command(), false));
  EXPECT_EQ(nullptr, FindPushButtonByCommand(root, Command(), true));
}

}  // namespace
}  // namespace Quivane
