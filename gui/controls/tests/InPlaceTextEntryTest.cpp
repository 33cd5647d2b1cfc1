#include <gtest/gtest.h>

#include <functional>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "gui/controls/InPlaceTextEntry.h"
#include "gui/controls/QVEditBox.h"
#include "gui/window/tests/WindowTestFixture.h"

namespace Quivane {
namespace {

const QVNamedIdentifier kProbeEvent(nullptr, nullptr, 0);

// The entry's window over the in-memory back end; once its modal loop runs, keys are handed
// to the edit box as the window would hand them on.
class InPlaceTextEntryTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_application =
        Legacy::QVNativeApplication::Create({}, QVString("3D7C1E52-6A0B-4C9F-8E21-5B4A9D0C7E13"), 0, nullptr);
    ASSERT_NE(nullptr, m_application);
  }
  void TearDown() override {
    Legacy::QVNativeApplication::Destroy(m_application);
    WindowTest::TearDown();
  }
  static void Send(const std::shared_ptr<QVEditBox>& box, const QVNamedIdentifier& id, uint32_t code,
                   char16_t unit = 0, uint32_t modifiers = 0) {
    QVEvent event;
    QVKeyboardEventParameter key(id.GetID());
    key.SetKeyCode(code);
    key.SetCharacter(unit);
    key.SetModifierKeys(modifiers);
    key.SetRepeat(1);
    key.WriteToEvent(event);
    box->DispatchEvent(event);
  }
  static void Type(const std::shared_ptr<QVEditBox>& box, const std::u16string& text) {
    for (const char16_t unit : text) Send(box, KeyCharEvent, 0, unit);
  }
  // Runs `keys` on the box once the window's loop runs; a loop the keys never end stops
  // after five seconds as a failure.
  void WhenRunning(const std::shared_ptr<QVWindow>& window,
                   const std::function<void(std::shared_ptr<QVEditBox>)>& keys) {
    // Posting and timers need the native window, made when the window is first shown.
    window->SetVisible(true);
    // The handlers hold the window weakly: a window owning handlers that own it is never freed.
    const std::weak_ptr<QVWindow> weak = window;
    m_probe = window->GetEventSender().ConnectEvent(kProbeEvent.GetID(), [weak, keys](QVEvent&) {
      if (const auto shown = weak.lock()) keys(GetInPlaceEditBox(shown));
      return 1u;
    });
    window->PostEvent(QVEvent(kProbeEvent.GetID()));
    window->SetTimerCallback([this, weak](QVEvent&) {
      timedOut = true;
      if (const auto shown = weak.lock()) shown->EndModalLoop(0);
    });
    window->StartTimer(QVTimeSecond::FromSeconds(5));
  }

  Legacy::QVNativeApplication* m_application = nullptr;
  QVConnection m_probe;
  bool timedOut = false;
  const SRect rect{100, 120, 220, 140};
};

TEST_F(InPlaceTextEntryTest, TheWindowIsTheRectangleGrownByFive) {
  const auto window = CreateInPlaceEditWindow(QVString("name"), rect, 0, 0, 64, 1, nullptr);
  EXPECT_EQ((SRect{95, 115, 225, 145}), window->GetFrame());
  const auto box = GetInPlaceEditBox(window);
  ASSERT_NE(nullptr, box);
  QVString text;
  QVEditBox::GetText(box, text);
  EXPECT_EQ(QVString("name"), text);
  EXPECT_EQ(64, QVEditBox::GetTextInput(box)->GetMaxLength());
  EXPECT_EQ(1u, QVEditBox::IsSingleLine(box));
  EXPECT_EQ(15u, box->GetAutoResizeFlags());
}

TEST_F(InPlaceTextEntryTest, ReturnConfirmsWithTheText) {
  const auto window = CreateInPlaceEditWindow(QVString("old"), rect, 0, 0, 64, 1, nullptr);
  WhenRunning(window, [](const std::shared_ptr<QVEditBox>& box) {
    Type(box, u"ab");
    Send(box, KeyDownEvent, kKeyCodeReturn);
  });
  QVString out;
  EXPECT_EQ(1, RunInPlaceEditWindow(window, out));
  EXPECT_FALSE(timedOut);
  // The box took the focus with its whole text selected: typing replaced it.
  EXPECT_EQ(QVString("ab"), out);
}

TEST_F(InPlaceTextEntryTest, CancelAnswersZeroWithAnEmptyText) {
  const auto window = CreateInPlaceEditWindow(QVString("old"), rect, 0, 0, 64, 1, nullptr);
  WhenRunning(window, [](const std::shared_ptr<QVEditBox>& box) {
    Type(box, u"typed");
    Send(box, KeyDownEvent, kKeyCodeEscape);
  });
  QVString out("left over");
  EXPECT_EQ(0, RunInPlaceEditWindow(window, out));
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(QVString(), out);
}

TEST_F(InPlaceTextEntryTest, AltReturnDoesNotConfirm) {
  const auto window = CreateInPlaceEditWindow(QVString(), rect, 0, 0, 64, 0, nullptr);
  QVString before;
  WhenRunning(window, [&before](const std::shared_ptr<QVEditBox>& box) {
    Type(box, u"x");
    Send(box, KeyDownEvent, kKeyCodeReturn, 0, kModifierAlt);
    QVEditBox::GetText(box, before);
    Send(box, KeyDownEvent, kKeyCodeReturn);
  });
  QVString out;
  EXPECT_EQ(1, RunInPlaceEditWindow(window, out));
  EXPECT_FALSE(timedOut);
  // The multi-line box took Alt+Return as one line break; only the plain Return confirmed.
  EXPECT_EQ(QVString(u"x\r\n"), before);
  EXPECT_EQ(QVString(u"x\r\n"), out);
}

TEST_F(InPlaceTextEntryTest, NumberEntryGivesTheExactNumber) {
  const auto window =
      CreateInPlaceEditWindow(QVString("1.5"), rect, 0, QVTextInput::kSignedReal, 64, 1, nullptr);
  WhenRunning(window, [](const std::shared_ptr<QVEditBox>& box) { Send(box, KeyDownEvent, kKeyCodeReturn); });
  QVRational number(7);
  EXPECT_EQ(1, RunInPlaceEditNumber(window, number));
  EXPECT_EQ(QVRational(3, 2), number);
  const auto wrong = CreateInPlaceEditWindow(QVString("x"), rect, 0, 0, 64, 1, nullptr);
  WhenRunning(wrong, [](const std::shared_ptr<QVEditBox>& box) { Send(box, KeyDownEvent, kKeyCodeReturn); });
  EXPECT_EQ(0, RunInPlaceEditNumber(wrong, number));
  EXPECT_EQ(QVRational(3, 2), number);
}

}  // namespace
}  // namespace Quivane
