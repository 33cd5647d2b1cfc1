#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "gui/application/SplashWindow.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/draw/QVFontManager.h"

namespace Quivane {
namespace {

// Pieces and texts of the framework's resources: a 32 by 32 icon, "OK" and a label wider
// than the icon.
constexpr uint32_t kPiece = 0xC0004, kShortText = 0xF0002, kWideText = 0xF0005;

class SplashWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_application =
        Legacy::QVNativeApplication::Create(Legacy::QVNativeApplicationCallbacks{},
                                            QVString(u"0D3B1C7E-5A2F-4B86-9E41-7C2D8A6F3B11"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
    InstallResourceServices();
    CreateResourceManager();
  }
  void TearDown() override {
    DestroyResourceManager();
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    Legacy::QVNativeApplication::Destroy(m_application);
    WindowTest::TearDown();
  }

  static QVView::Pointer IconView(QVWindow& window) { return window.GetClientView()->GetChildren().at(0); }
  static uint32_t Command(QVWindow& window, const QVNamedIdentifier& kind, const QVNamedIdentifier& command) {
    QVEvent event;
    QVCommandEventParameter parameter(static_cast<uint32_t>(kind.GetID()));
    parameter.SetCommandID(static_cast<uint32_t>(command.GetID()));
    parameter.WriteToEvent(event);
    const uint32_t handled = window.SendEvent(event);
    return handled != 0 && QVCommandEventParameter(event).IsEnabled() != 0 ? 2 : handled;
  }
  QVWindow::Pointer Shown(QVWindow::Pointer window) {
    window->SetVisible(true);
    Drain();
    return window;
  }

  Legacy::QVNativeApplication* m_application = nullptr;
  QVFreeTypeFontSeam m_fonts;
};

TEST_F(SplashWindowTest, AClickOnTheImageClosesTheSplash) {
  auto splash = Shown(CreateSplashWindow(kPiece, kWideText, 1, 0, 0, GetFrameworkResources()));
  EXPECT_EQ(splash->GetClientRect().GetWidth(), 32);
  const SRect frame = splash->GetFrame();
  // Over the text, which lies on the image.
  m_backEnd->MovePointer(frame.left + 2, frame.top + 2);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_TRUE(splash->IsDestroyed());
}

TEST_F(SplashWindowTest, OkAndCancelCloseItAndOtherCommandsPassBy) {
  for (const QVNamedIdentifier* command : {&OkCommand, &CancelCommand}) {
    auto splash = Shown(CreateSplashWindow(kPiece, 0, 1, 0, 0, GetFrameworkResources()));
    EXPECT_EQ(Command(*splash, CommandQueryEvent, UndoCommand), 0u);
    EXPECT_EQ(Command(*splash, CommandQueryEvent, *command), 2u);
    EXPECT_FALSE(splash->IsDestroyed());
    EXPECT_EQ(Command(*splash, CommandExecuteEvent, *command), 1u);
    Drain();
    EXPECT_TRUE(splash->IsDestroyed());
  }
}

// The icon view's timer ticks are played to it with the time passed since the timer started.
TEST_F(SplashWindowTest, AnUntimedSplashStaysAndATimedOneClosesOnceItsDurationHasPassed) {
  auto tick = [](QVWindow& window, int64_t milliseconds) {
    QVTimerEventParameter timer;
    timer.SetStartTime(QVTimeSecond::FromMilliseconds(5000));
    timer.SetCurrentTime(QVTimeSecond::FromMilliseconds(5000 + milliseconds));
    QVEvent event;
    timer.WriteToEvent(event);
    return IconView(window)->DispatchEvent(event);
  };
  auto untimed = Shown(CreateSplashWindow(kPiece, 0, 1, 0, 0, GetFrameworkResources()));
  auto timed = Shown(
      CreateTimedSplashWindow(kPiece, 0, 1, 0, 0, GetFrameworkResources(), QVTimeSecond::FromSeconds(1.0)));
  EXPECT_EQ(tick(*timed, 1000), 1u);
  Drain();
  EXPECT_FALSE(timed->IsDestroyed());
  EXPECT_EQ(tick(*timed, 1001), 1u);
  Drain();
  EXPECT_TRUE(timed->IsDestroyed());
  tick(*untimed, 60000);
  Drain();
  EXPECT_FALSE(untimed->IsDestroyed());
}

TEST_F(SplashWindowTest, TheTextsCornerSitsAtThePointAndStaysInsideTheImage) {
  const SSize size = QVFontManager::GetInstance()
                         .GetFont(static_cast<uint32_t>(FontKeyVariableWidth.GetID()))
                         ->GetStringSize(QVString(u"OK"));
  ASSERT_LT(size.width, 26);
  ASSERT_LT(size.height, 26);
  const int32_t x = ScaleToDisplayX(29), y = ScaleToDisplayY(29), near = ScaleToDisplayX(3);
  struct SCase {
    int32_t position, x, y;
    SRect expected;
  };
  const SCase cases[] = {
      {1, 3, 3, SRect{near, ScaleToDisplayY(3), near + size.width, ScaleToDisplayY(3) + size.height}},
      {2, 29, 3, SRect{x - size.width, ScaleToDisplayY(3), x, ScaleToDisplayY(3) + size.height}},
      {3, 3, 29, SRect{near, y - size.height, near + size.width, y}},
      {4, 29, 29, SRect{x - size.width, y - size.height, x, y}},
      {5, 29, 29, SRect{0, 0, size.width, size.height}},
  };
  for (const SCase& c : cases) {
    auto splash = CreateSplashWindow(kPiece, kShortText, c.position, c.x, c.y, GetFrameworkResources());
    EXPECT_EQ(IconView(*splash)->GetChildren().at(0)->GetFrame(), c.expected) << c.position;
    splash->Close();
  }
  auto wide = CreateSplashWindow(kPiece, kWideText, 4, 10, 10, GetFrameworkResources());
  const SRect text = IconView(*wide)->GetChildren().at(0)->GetFrame();
  EXPECT_GT(text.GetWidth(), 32);
  EXPECT_EQ(text.left, 0);
  wide->Close();
  EXPECT_EQ(CreateSplashWindow(kPiece, kShortText, 1, 0, 0, nullptr), nullptr);
}

}  // namespace
}  // namespace Quivane
