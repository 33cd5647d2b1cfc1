#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/input/EventIdSet.h"
#include "gui/controls/ButtonFaces.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/FindButtonByCommand.h"
#include "gui/controls/HandleButtonInput.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticText.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

const QVNamedIdentifier kButtonCommand(nullptr, nullptr, 0);

// A button at (10, 10)-(70, 34) under a root that keeps capture and focus; the root logs
// the button's clicks (with their modifiers) and the commands performed.
class QVPushButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    root = QVView::MakeShared<InputRoot>();
    root->Move(SRect{0, 0, 200, 100});
    button = QVPushButton::Create();
    button->Move(SRect{10, 10, 70, 34});
    root->AddChild(button);
    QVPushButton::SetCommand(button, Command());
    root->ConnectCommand(static_cast<uint32_t>(PushButtonClicked.GetID()),
                         [this](QVEvent& event) -> uint32_t {
                           log.push_back("clicked " + std::to_string(QVPushButton::GetClickModifiers(event)));
                           return handleClicks ? 1 : 0;
                         });
    root->ConnectCommandQuery(Command(), [this](QVEvent& event) -> uint32_t {
      QVCommandEventParameter command(event);
      if (command.GetEventID() == static_cast<uint32_t>(CommandExecuteEvent.GetID())) {
        log.push_back("performed");
      } else {
        command.SetEnabled(1);
        command.WriteToEvent(event);
      }
      return 1;
    });
  }
  static uint32_t Command() { return static_cast<uint32_t>(kButtonCommand.GetID()); }
  void Send(QVEvent event) { button->DispatchEvent(event); }
  void Press(SPoint at, uint32_t modifiers = 0) { Send(Mouse(MouseLeftDownEvent, at, modifiers)); }
  void Release(SPoint at) { Send(Mouse(MouseLeftUpEvent, at)); }

  std::shared_ptr<InputRoot> root;
  std::shared_ptr<QVPushButton> button;
  std::vector<std::string> log;
  bool handleClicks = false;
  const SPoint inside{5, 5};
  const SPoint outside{65, 5};
};

using Log = std::vector<std::string>;

TEST_F(QVPushButtonTest, ClickInsideSendsClickedWithThePressModifiersThenPerforms) {
  Press(inside, kModifierShift | kModifierCtrl);
  EXPECT_EQ(root->capture.lock(), button);
  EXPECT_EQ(root->focus.lock(), button);
  EXPECT_EQ(1, QVPushButton::GetMousePressed(button));
  Release(inside);
  EXPECT_EQ((Log{"clicked 6", "performed"}), log);
  EXPECT_EQ(nullptr, root->capture.lock());
  EXPECT_EQ(0, QVPushButton::GetMousePressed(button));
}

TEST_F(QVPushButtonTest, AHandledClickPerformsNothing) {
  handleClicks = true;
  Press(inside);
  Release(inside);
  EXPECT_EQ((Log{"clicked 0"}), log);
}

TEST_F(QVPushButtonTest, LeavingBeforeReleaseGivesNoClickAndTheFaceRisesWhileOutside) {
  Send(Mouse(MouseEnterEvent, inside));
  Press(inside);
  EXPECT_EQ(1, QVPushButton::GetHover(button));
  Send(Mouse(MouseMoveEvent, outside));
  EXPECT_EQ(0, QVPushButton::GetHover(button));
  EXPECT_EQ(1, QVPushButton::GetMousePressed(button));
  Send(Mouse(MouseMoveEvent, inside));
  EXPECT_EQ(1, QVPushButton::GetHover(button));
  Send(Mouse(MouseMoveEvent, outside));
  Release(outside);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(0, QVPushButton::GetMousePressed(button));
}

TEST_F(QVPushButtonTest, CaptureLossEndsThePressWithoutAClick) {
  Press(inside);
  Send(Mouse(MouseCaptureLostEvent, inside));
  Release(inside);
  EXPECT_TRUE(log.empty());
}

TEST_F(QVPushButtonTest, DoubleClickReArmsForASecondClick) {
  Press(inside);
  Release(inside);
  Send(Mouse(MouseLeftDoubleClickEvent, inside, kModifierAlt));
  Release(inside);
  EXPECT_EQ((Log{"clicked 0", "performed", "clicked 1", "performed"}), log);
}

TEST_F(QVPushButtonTest, AKeyClickReportsTheModifiersOfTheLastMousePress) {
  Press(inside, kModifierAlt);
  Release(inside);
  log.clear();
  Send(Key(KeyDownEvent, kKeyCodeSpace));
  Send(Key(KeyUpEvent, kKeyCodeSpace));
  EXPECT_EQ((Log{"clicked 0", "performed"}), log);
  // A press that never completed leaves its modifiers for the key.
  Press(inside, kModifierCtrl);
  Send(Mouse(MouseCaptureLostEvent, inside));
  Send(Key(KeyDownEvent, kKeyCodeReturn));
  Send(Key(KeyUpEvent, kKeyCodeReturn));
  EXPECT_EQ((Log{"clicked 0", "performed", "clicked 0", "performed"}), log);
}

TEST_F(QVPushButtonTest, HeldSpaceIgnoresAutoRepeatAndTheReleaseOfAnotherKey) {
  Send(Key(KeyDownEvent, kKeyCodeSpace));
  EXPECT_EQ(static_cast<int32_t>(kKeyCodeSpace), QVPushButton::GetHeldKey(button));
  Send(Key(KeyDownEvent, kKeyCodeSpace, 2));
  Send(Key(KeyDownEvent, kKeyCodeReturn));
  Send(Key(KeyUpEvent, kKeyCodeReturn));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(static_cast<int32_t>(kKeyCodeSpace), QVPushButton::GetHeldKey(button));
  Send(Key(KeyUpEvent, kKeyCodeSpace));
  EXPECT_EQ((Log{"clicked 0", "performed"}), log);
}

TEST_F(QVPushButtonTest, AutoRepeatAloneNeverArms) {
  Send(Key(KeyDownEvent, kKeyCodeSpace, 3));
  Send(Key(KeyUpEvent, kKeyCodeSpace));
  EXPECT_TRUE(log.empty());
}

TEST_F(QVPushButtonTest, FocusLossWhileAKeyIsHeldClicksNothing) {
  Send(Key(KeyDownEvent, kKeyCodeKeypadEnter));
  QVEvent lost;
  QVKeyboardEventParameter(FocusOutEvent.GetID()).WriteToEvent(lost);
  Send(lost);
  EXPECT_FALSE(QVPushButton::IsKeyHeld(button));
  Send(Key(KeyUpEvent, kKeyCodeKeypadEnter));
  EXPECT_TRUE(log.empty());
}

TEST_F(QVPushButtonTest, MouseAndKeyDoNotArmOverEachOther) {
  Send(Key(KeyDownEvent, kKeyCodeSpace));
  Press(inside);
  EXPECT_EQ(0, QVPushButton::GetMousePressed(button));
  Send(Key(KeyUpEvent, kKeyCodeSpace));
  log.clear();
  Press(inside);
  Send(Key(KeyDownEvent, kKeyCodeSpace));
  EXPECT_FALSE(QVPushButton::IsKeyHeld(button));
  Release(inside);
  EXPECT_EQ((Log{"clicked 0", "performed"}), log);
}

TEST_F(QVPushButtonTest, TheMachineHandlesOnlyItsOwnEvents) {
  const QVView::Pointer view = button;
  bool clicked = false;
  QVEvent right = Mouse(MouseRightDownEvent, inside);
  EXPECT_FALSE(HandleButtonInput(view, right, clicked));
  QVEvent other = Key(KeyDownEvent, kKeyCodeEscape);
  EXPECT_FALSE(HandleButtonInput(view, other, clicked));
  QVEvent space = Key(KeyDownEvent, kKeyCodeSpace, 5);
  EXPECT_TRUE(HandleButtonInput(view, space, clicked));
  EXPECT_FALSE(HandleButtonInput(nullptr, space, clicked));
  EXPECT_FALSE(clicked);
}

TEST_F(QVPushButtonTest, MnemonicClicksAndFocusesWithoutModifiers) {
  button->FocusIfAcceptsKeys();
  EXPECT_EQ(root->focus.lock(), button);
  EXPECT_EQ((Log{"clicked 0", "performed"}), log);
}

TEST_F(QVPushButtonTest, DisplayTextFollowsMnemonicAndEllipsis) {
  QVPushButton::SetText(button, QVString("Save & Close"));
  EXPECT_EQ(QVString("Save & Close"), QVPushButton::GetDisplayText(button));
  button->SetAccessKey(u'c');
  EXPECT_EQ(QVString("Save && &Close"), QVPushButton::GetDisplayText(button));
  QVPushButton::SetEllipsis(button, 1);
  EXPECT_EQ(QVString("Save && &Close..."), QVPushButton::GetDisplayText(button));
  button->SetAccessKey(u'x');
  EXPECT_EQ(QVString("Save && Close(&X)..."), QVPushButton::GetDisplayText(button));
}

TEST_F(QVPushButtonTest, DrawingPassesTheStateAsFaceFlags) {
  QVPushButton::SetText(button, QVString("Go"));
  QVPushButton::SetFrameStyle(button, 2);
  button->SetAccessKey(u'g');
  Send(Mouse(MouseEnterEvent, inside));
  Press(inside);
  const auto font = FindControlFont();
  ASSERT_NE(nullptr, font);
  auto gc = std::make_shared<ControlRecorder>();
  Draw(*button, gc, 0x1 | 0x2 | 0x8);
  ControlRecorder expected;
  using namespace ButtonFace;
  DrawPushButtonFace(expected, SRect{0, 0, 60, 24}, QVPiece(), QVString("&Go"), kFaceBevelled,
                     kEnabled | kStrong | kHot | kFocused | kPressed | kDefaultFrame | kMnemonicShown,
                     Entry(5), Entry(13), Entry(14), Entry(6), *font);
  EXPECT_EQ(expected.fills, gc->fills);
  EXPECT_EQ(expected.texts, gc->texts);
  ASSERT_EQ(1u, gc->texts.size());
  EXPECT_EQ(9, gc->texts[0].flags);
  button->SetEnabled(0);
  gc->Clear();
  Draw(*button, gc, 0);
  ASSERT_EQ(1u, gc->texts.size());
  EXPECT_EQ(17, gc->texts[0].flags);
  const QVRGBColor dimmed = QVRGBColor::MixFixed96(Entry(6), QVRGBColor::LightenSlightly(Entry(5)));
  EXPECT_EQ(dimmed.GetRed8(), gc->texts[0].red);
}

TEST_F(QVPushButtonTest, PreferredSizeIsCachedUntilTheCaptionChanges) {
  const auto font = FindControlFont();
  ASSERT_NE(nullptr, font);
  QVPushButton::SetText(button, QVString("Apply"));
  SRect size;
  ASSERT_TRUE(QVPushButton::GetPreferredSize(button, size));
  EXPECT_EQ(CalcPushButtonSize(QVPiece(), QVString("Apply"), kFaceBevelled, false, *font), size);
  QVPushButton::SetText(button, QVString("Apply all"));
  QVPushButton::GetPreferredSize(button, size);
  EXPECT_EQ(CalcPushButtonSize(QVPiece(), QVString("Apply all"), kFaceBevelled, false, *font), size);
  EXPECT_FALSE(QVPushButton::GetPreferredSize(root, size));
  EXPECT_EQ(SRect{}, size);
}

TEST_F(QVPushButtonTest, OperationsOnOtherViewsAnswerDefaults) {
  const QVView::Pointer plain = QVView::Create();
  QVPushButton::SetFaceKind(plain, 3);
  EXPECT_EQ(0, QVPushButton::GetFaceKind(plain));
  EXPECT_EQ(0, QVPushButton::GetFrameStyle(nullptr));
  EXPECT_EQ(0u, QVPushButton::GetCommand(plain));
  QVPiece piece;
  EXPECT_FALSE(QVPushButton::GetPiece(plain, piece));
  EXPECT_EQ(1, QVPushButton::GetFaceKind(button));
  EXPECT_EQ(1, QVPushButton::GetFrameStyle(button));
  // Not a button: its command reads as 0, which nobody enables.
  QVPushButton::UpdateEnabledFromCommand(plain);
  EXPECT_FALSE(plain->IsEnabled());
  QVPushButton::UpdateEnabledFromCommand(button);
  EXPECT_TRUE(button->IsEnabled());
}

TEST_F(QVPushButtonTest, FindPushButtonByCommandPrefersShownAndEnabledMatches) {
  const auto panel = QVView::Create();
  root->AddChild(panel);
  const auto hidden = QVPushButton::Create();
  QVPushButton::SetCommand(hidden, Command());
  hidden->SetShown(0);
  panel->AddChild(hidden);
  const auto later = QVPushButton::Create();
  QVPushButton::SetCommand(later, Command());
  panel->AddChild(later);
  // The first shown and enabled match in tree order: the root's own button comes first.
  EXPECT_EQ(button, FindPushButtonByCommand(root, Command(), false));
  button->SetEnabled(0);
  EXPECT_EQ(later, FindPushButtonByCommand(root, Command(), false));
  later->SetEnabled(0);
  // Only disabled or hidden matches: the last one found.
  EXPECT_EQ(later, FindPushButtonByCommand(root, Command(), false));
  panel->SetShown(0);
  EXPECT_EQ(button, FindPushButtonByCommand(root, Command(), false));
  EXPECT_EQ(later, FindPushButtonByCommand(root, Command(), true));
  // A matching view is answered whatever its own state.
  EXPECT_EQ(hidden, FindPushButtonByCommand(hidden, Command(), false));
  EXPECT_EQ(nullptr, FindPushButtonByCommand(root, Command() + 1000, true));
  EXPECT_EQ(nullptr, FindPushButtonByCommand(nullptr, Command(), true));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

class DialogControlsTest : public ControlTest {};

TEST_F(DialogControlsTest, DialogCreatorsSetTheControlsUpAndPublishTheirSizes) {
  const auto font = FindControlFont();
  ASSERT_NE(nullptr, font);
  const auto button = QVPushButton::Create(QVString("Save"), u's', true, 77, 2);
  EXPECT_EQ(QVString("&Save..."), QVPushButton::GetDisplayText(button));
  EXPECT_EQ(77u, QVPushButton::GetCommand(button));
  EXPECT_EQ(2, QVPushButton::GetFrameStyle(button));
  EXPECT_EQ(QVPushButton::kKindDefault, button->GetKind());
  EXPECT_EQ(77u, button->GetCommandID());
  EXPECT_EQ(QVString("&Save..."), button->GetShownLabel());
  const auto cancel = QVPushButton::Create(QVString("No"), 0, false, 78, QVPushButton::kKindCancel);
  EXPECT_EQ(1, QVPushButton::GetFrameStyle(cancel));
  EXPECT_EQ(QVPushButton::kKindCancel, cancel->GetKind());
  const SRect buttonSize = CalcPushButtonSize(QVPiece(), QVString("&Save..."), kFaceBevelled, true, *font);
  EXPECT_EQ((SSize{buttonSize.GetWidth(), buttonSize.GetHeight()}), button->GetPreferredSize());

  const auto box = QVCheckBox::Create(QVString("Again"));
  QVString text;
  QVCheckBox::GetText(box, text);
  EXPECT_EQ(QVString("Again"), text);
  EXPECT_FALSE(box->IsChecked());
  QVCheckBox::SetChecked(box, true);
  EXPECT_TRUE(box->IsChecked());
  SRect boxSize;
  QVCheckBox::GetPreferredSize(box, boxSize);
  EXPECT_EQ((SSize{boxSize.GetWidth(), boxSize.GetHeight()}), box->GetPreferredSize());

  const auto label = QVStaticText::Create(QVString("Two"));
  label->SetText(QVString("Two\nlines"));
  EXPECT_EQ(QVString("Two\nlines"), label->GetText());
  SRect extent;
  QVStaticText::GetTextExtent(label, extent);
  EXPECT_GT(extent.GetHeight(), font->GetStringExtent(QVString("Two")).height);
  EXPECT_EQ((SSize{extent.GetWidth(), extent.GetHeight()}), label->GetPreferredSize());
}

}  // namespace
}  // namespace Quivane
