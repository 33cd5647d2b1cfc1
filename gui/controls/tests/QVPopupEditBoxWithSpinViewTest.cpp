#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "gui/controls/QVPopupEditBoxWithSpinView.h"
#include "gui/window/tests/WindowTestFixture.h"

namespace Quivane {
namespace {

constexpr uint32_t kBackspace = 96;
constexpr uint32_t kUp = 121;

// A box in a window, the value events it sends and the commands its window receives.
class QVPopupEditBoxWithSpinViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_window = QVWindow::Create(SWindowStyle{6, 0, QVWindow::kKindModalPopup, 2});
    m_box = QVView::MakeShared<QVPopupEditBoxWithSpinView>();
    m_window->AddView(m_box);
    m_box->Move(SRect{0, 0, 70, 28});
    ASSERT_EQ(1, m_box->SetFocus());
    for (const QVNamedIdentifier* id : {&kPopupEditBoxValueChangedEvent, &kPopupEditBoxValueEnteredEvent}) {
      m_connections.push_back(m_box->GetEventSender().ConnectEvent(id->GetID(), [this, id](QVEvent& event) {
        int32_t value = 0;
        EXPECT_TRUE(event.GetParameterInt64(kPopupEditBoxValueKey.GetID(), value));
        (id == &kPopupEditBoxValueChangedEvent ? changed : entered).push_back(value);
        return 1u;
      }));
    }
    m_connections.push_back(
        m_window->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), [this](QVEvent& event) {
          commands.push_back(static_cast<int32_t>(QVCommandEventParameter(event).GetCommandID()));
          return 1u;
        }));
  }
  void TearDown() override {
    for (auto& connection : m_connections) connection.disconnect();
    m_box.reset();
    m_window.reset();
    WindowTest::TearDown();
  }
  // Keys reach the window's root, which hands them to the focus view.
  void Key(uint32_t keyCode) {
    QVKeyboardEventParameter key(KeyDownEvent.GetID());
    key.SetKeyCode(keyCode);
    QVEvent event;
    key.WriteToEvent(event);
    m_window->DispatchKeyEvent(event);
  }
  void Type(const std::u16string& text) {
    for (const char16_t unit : text) {
      QVKeyboardEventParameter key(KeyCharEvent.GetID());
      key.SetCharacter(unit);
      QVEvent event;
      key.WriteToEvent(event);
      m_window->DispatchKeyEvent(event);
    }
  }
  std::u16string Text() const { return m_box->GetText().ToU16String(); }

  QVWindow::Pointer m_window;
  std::shared_ptr<QVPopupEditBoxWithSpinView> m_box;
  std::vector<QVConnection> m_connections;
  std::vector<int32_t> changed, entered, commands;
};

TEST_F(QVPopupEditBoxWithSpinViewTest, TheTextShowsTheValueHeldInsideTheLimits) {
  m_box->SetMinimum(-5);
  m_box->SetMaximum(50);
  m_box->SetValue(70);
  EXPECT_EQ(50, m_box->GetValue());
  EXPECT_EQ(u"50", Text());
  m_box->SetValue(-9);
  EXPECT_EQ(u"-5", Text());
  // Raising the minimum above the value carries the value along.
  m_box->SetMinimum(10);
  EXPECT_EQ(10, m_box->GetValue());
  EXPECT_TRUE(changed.empty());
}

TEST_F(QVPopupEditBoxWithSpinViewTest, TypedDigitsEditTheTextAndSendEachNewValue) {
  struct SCase {
    int32_t minimum, maximum;
    std::u16string typed;
    std::u16string text;
    std::vector<int32_t> values;
  };
  const SCase cases[] = {
      {0, 100, u"42", u"42", {4, 42}},
      {0, 100, u"4a2", u"42", {4, 42}},        // letters are not typed
      {0, 100, u"-3", u"3", {3}},              // no minus without negative values
      {-10, 10, u"-3", u"-3", {-3}},           // the bare minus holds no number yet
      {0, 100, u"250", u"250", {2, 25, 100}},  // the value stays inside; the text is entered as typed
  };
  for (const SCase& c : cases) {
    changed.clear();
    m_box->SetMinimum(c.minimum);
    m_box->SetMaximum(c.maximum);
    m_box->SetValue(0);
    // The text starts from nothing once the shown value is erased.
    while (m_box->GetText().GetLength() != 0) Key(kBackspace);
    changed.clear();
    Type(c.typed);
    EXPECT_EQ(c.text, Text()) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(c.values, changed) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST_F(QVPopupEditBoxWithSpinViewTest, ArrowsStepInsideTheLimitsAndReturnEntersWithOk) {
  m_box->SetMinimum(0);
  m_box->SetMaximum(3);
  m_box->SetValue(2);
  Key(kUp);
  Key(kUp);  // at the maximum: no change, nothing sent
  Key(kKeyCodeDown);
  EXPECT_EQ((std::vector<int32_t>{3, 2}), changed);
  EXPECT_EQ(u"2", Text());
  Type(u"9");  // "29" is held at 3
  Key(kKeyCodeReturn);
  EXPECT_EQ(u"3", Text());
  EXPECT_EQ((std::vector<int32_t>{3}), entered);
  EXPECT_EQ((std::vector<int32_t>{OkCommand.GetID()}), commands);
}

TEST_F(QVPopupEditBoxWithSpinViewTest, EscapeEndsWithCancelAndEntersNothing) {
  m_box->SetValue(7);
  Type(u"1");
  Key(kKeyCodeEscape);
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ((std::vector<int32_t>{CancelCommand.GetID()}), commands);
}

}  // namespace
}  // namespace Quivane
