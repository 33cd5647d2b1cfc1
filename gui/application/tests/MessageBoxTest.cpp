#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVFrameworkCommands.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "gui/application/MessageBox.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/controls/QVStaticText.h"
#include "gui/controls/StandardPieces.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVFontManager.h"

namespace Quivane {
namespace {

using Legacy::NativeWindow;
using Legacy::QVNativeWindowTable;
using Legacy::SNativeMessage;

// Message boxes over the in-memory back end with the framework's resources and pieces. What
// a user does in a box is scripted: it runs from a message handled inside the box's loop.
class MessageBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The boxes' modal loops are nested loops of the application.
    m_application =
        Legacy::QVNativeApplication::Create(Legacy::QVNativeApplicationCallbacks{},
                                            QVString(u"0D3B1C7E-5A2F-4B86-9E41-7C2D8A6F3B10"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    QVNativeFontSeam::Install(&m_fonts);
    // Controls measure their labels in the interface font the font manager serves.
    QVFontManager::Create();
    InstallResourceServices();
    CreateResourceManager();
    SetUpStandardPieces();
    m_actions = QVNativeWindowTable::Register([this](const SNativeMessage&) {
      if (const auto window = QVWindow::FromNative(QVWindowRegistry::GetFrontModalDialog())) {
        ++m_actionsRun;
        m_action(*window);
      }
      return int64_t{0};
    });
  }
  void TearDown() override {
    QVNativeWindowTable::Unregister(m_actions);
    TearDownStandardPieces();
    DestroyResourceManager();
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    Legacy::QVNativeApplication::Destroy(m_application);
    WindowTest::TearDown();
  }

  // The action runs on the box once its modal loop has begun.
  void InTheBox(std::function<void(QVWindow&)> action) {
    m_action = std::move(action);
    QVNativeWindowTable::Post(SNativeMessage{m_actions, 0x8000, 0, 0});
  }
  // The window's root view spans its whole frame.
  void Click(QVWindow& window, QVView& view) {
    SPoint centre = view.RectToRoot(view.GetBounds()).GetCenter();
    centre.x += window.GetFrame().left;
    centre.y += window.GetFrame().top;
    m_backEnd->MovePointer(centre.x, centre.y);
    m_backEnd->PressButton(1);
    m_backEnd->ReleaseButton(1);
  }

  // Every scripted action ran inside a box.
  void ExpectActionsRun(int count) { EXPECT_EQ(m_actionsRun, count); }

  Legacy::QVNativeApplication* m_application = nullptr;
  QVFreeTypeFontSeam m_fonts;
  int m_actionsRun = 0;
  std::function<void(QVWindow&)> m_action;
  NativeWindow m_actions = 0;
};

template <class View>
std::vector<std::shared_ptr<View>> Find(const QVView::Pointer& root) {
  std::vector<std::shared_ptr<View>> found;
  std::function<void(const QVView::Pointer&)> walk = [&](const QVView::Pointer& view) {
    if (auto match = std::dynamic_pointer_cast<View>(view)) found.push_back(match);
    for (const auto& child : view->GetChildren()) walk(child);
  };
  walk(root);
  return found;
}

std::shared_ptr<QVPushButton> ButtonFor(QVWindow& window, const QVNamedIdentifier& command) {
  for (const auto& button : Find<QVPushButton>(window.GetClientView()))
    if (command == static_cast<int32_t>(button->GetCommandID())) return button;
  return nullptr;
}

TEST_F(MessageBoxTest, ABoxClosedAnotherWayAnswersByItsType) {
  struct SCase {
    int32_t type;
    uint32_t result;
  };
  for (const SCase c : {SCase{1, 1}, SCase{2, 2}, SCase{3, 4}, SCase{4, 2}, SCase{5, 2}, SCase{6, 2}}) {
    InTheBox([](QVWindow& window) { window.Close(); });
    EXPECT_EQ(ShowMessageDialog(QVString(u"Closed"), QVString(), c.type, 2, 0), c.result) << c.type;
  }
  ExpectActionsRun(6);
}

TEST_F(MessageBoxTest, PressedButtonsGiveTheirResultsAndATickedBoxAddsItsBit) {
  InTheBox([this](QVWindow& window) {
    Click(window, *Find<QVCheckBox>(window.GetClientView()).at(0));
    Click(window, *ButtonFor(window, YesCommand));
  });
  EXPECT_EQ(ShowMessageDialog(QVString(u"Keep it?"), QVString(), 4, 3, kMessageBoxCheckBox), 0x103u);
  InTheBox([this](QVWindow& window) { Click(window, *ButtonFor(window, NoCommand)); });
  EXPECT_EQ(ShowMessageDialog(QVString(u"Keep it?"), QVString(), 3, 3, kMessageBoxCheckBox), 4u);
  InTheBox([this](QVWindow& window) { Click(window, *ButtonFor(window, CancelCommand)); });
  EXPECT_EQ(ShowMessageDialog(QVString(u"Note"), QVString(), 2, 2, 0), 2u);
  InTheBox([this](QVWindow& window) { Click(window, *ButtonFor(window, YesCommand)); });
  EXPECT_EQ(ShowMessageDialog(QVString(u"Save?"), QVString(), 6, 4, 0), 3u);
  ExpectActionsRun(4);
}

TEST_F(MessageBoxTest, AnUnknownTypeShowsNothingAndAnswersCancel) {
  EXPECT_EQ(ShowMessageDialog(QVString(u"?"), QVString(), 7, 2, 0), 2u);
  EXPECT_EQ(ShowMessageDialog(QVString(u"?"), QVString(), 0, 2, 0), 2u);
  EXPECT_EQ(QVWindowRegistry::GetFrontModalDialog(), nullptr);
}

TEST_F(MessageBoxTest, TheButtonsOfEachTypeInOrderWithTheCheckBoxOnD) {
  struct SCase {
    int32_t type;
    std::vector<const QVNamedIdentifier*> commands;
    std::vector<int32_t> kinds;
  };
  const std::vector<SCase> cases{
      {1, {&OkCommand}, {2}},
      {2, {&OkCommand, &CancelCommand}, {2, 3}},
      {3, {&YesCommand, &NoCommand}, {2, 3}},
      {4, {&YesCommand, &NoCommand, &CancelCommand}, {2, 1, 3}},
      {5, {&YesCommand, &NoCommand, &CancelCommand}, {2, 1, 3}},
      {6, {&YesCommand, &NoCommand, &CancelCommand}, {2, 1, 3}},
  };
  for (const SCase& c : cases) {
    InTheBox([&c](QVWindow& window) {
      auto buttons = Find<QVPushButton>(window.GetClientView());
      std::sort(buttons.begin(), buttons.end(),
                [](const auto& a, const auto& b) { return a->GetFrame().left < b->GetFrame().left; });
      ASSERT_EQ(buttons.size(), c.commands.size());
      for (size_t index = 0; index < buttons.size(); ++index) {
        EXPECT_TRUE(*c.commands[index] == static_cast<int32_t>(buttons[index]->GetCommandID())) << c.type;
        EXPECT_EQ(buttons[index]->GetKind(), c.kinds[index]) << c.type;
      }
      const bool ellipsis = buttons[0]->GetShownLabel().ToU16String().ends_with(u"...");
      EXPECT_EQ(ellipsis, c.type == 6);
      EXPECT_EQ(Find<QVCheckBox>(window.GetClientView()).at(0)->GetAccessKey(), u'd') << c.type;
      window.Close();
    });
    ShowMessageDialog(QVString(u"Buttons"), QVString(), c.type, 0, kMessageBoxCheckBox);
  }
  ExpectActionsRun(6);
}

TEST_F(MessageBoxTest, WithoutAnIconThePanelIsTheTextAndAnIconCentresTheLowerOfTheTwo) {
  const std::vector<SMessageBoxButton> buttons{
      {QVString(u"OK"), 0, 0, 2, static_cast<uint32_t>(OkCommand.GetID())}};
  auto plain = BuildMessageBoxWindow(QVString(u"One line of text, wider than the button row"),
                                     QVString(u"Plain"), QVPiece(), 0, buttons);
  auto text = Find<QVStaticText>(plain->GetClientView()).at(0);
  const SSize size = text->GetPreferredSize();
  EXPECT_EQ(text->GetFrame(), (SRect{0, 0, size.width, size.height}));
  EXPECT_EQ(text->GetParent()->GetFrame().GetHeight(), size.height);
  EXPECT_TRUE(Find<QVStaticIcon>(plain->GetClientView()).empty());
  plain->Close();

  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(32, 32, 1);
  auto framed = BuildMessageBoxWindow(QVString(u"One line of text, wider than the button row"),
                                      QVString(u"Icon"), QVPiece(image), 0, buttons);
  auto icon = Find<QVStaticIcon>(framed->GetClientView()).at(0);
  auto line = Find<QVStaticText>(framed->GetClientView()).at(0);
  ASSERT_LT(size.height, 32);
  EXPECT_EQ(icon->GetFrame(), (SRect{0, 0, 32, 32}));
  const int32_t margin = ScaleToDisplayX(10);
  EXPECT_EQ(line->GetFrame().left, 32 + margin);
  EXPECT_EQ(line->GetFrame().top, (32 - size.height) / 2);
  EXPECT_EQ(
      line->GetParent()->GetFrame(),
      (SRect{margin, ScaleToDisplayY(10), margin + 32 + margin + size.width, ScaleToDisplayY(10) + 32}));
  framed->Close();
}

TEST_F(MessageBoxTest, NarrowButtonsWidenToTheMinimumAndWideOnesKeepTheirWidthAtTheRightEdge) {
  const auto ok = static_cast<uint32_t>(OkCommand.GetID());
  const auto cancel = static_cast<uint32_t>(CancelCommand.GetID());
  const QVString wide(u"A label much wider than any minimum button");
  const std::vector<SMessageBoxButton> buttons{{QVString(u"OK"), 0, 0, 2, ok}, {wide, 0, 0, 3, cancel}};
  auto window = BuildMessageBoxWindow(QVString(u"x"), QVString(), QVPiece(), 0, buttons);
  auto found = Find<QVPushButton>(window->GetClientView());
  ASSERT_EQ(found.size(), 2u);
  const auto& narrow = found[0]->GetCommandID() == ok ? found[0] : found[1];
  const auto& broad = found[0]->GetCommandID() == ok ? found[1] : found[0];
  const int32_t minimum = ScaleToDisplayX(80);
  const int32_t margin = ScaleToDisplayX(10);
  ASSERT_LT(narrow->GetPreferredSize().width, minimum);
  EXPECT_EQ(narrow->GetFrame().GetWidth(), minimum);
  EXPECT_EQ(broad->GetFrame().GetWidth(), broad->GetPreferredSize().width);
  const SRect row = broad->GetParent()->GetFrame();
  EXPECT_EQ(broad->GetFrame().right, row.GetWidth());
  EXPECT_EQ(narrow->GetFrame().right, broad->GetFrame().left - margin);
  window->Close();
}

}  // namespace
}  // namespace Quivane
