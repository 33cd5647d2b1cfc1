// Message boxes and the splash window on a real X server: what they show read back with
// XGetImage, the user's clicks sent through XTEST. The test framework comes before Xlib,
// whose macros would break it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVFrameworkCommands.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "gui/application/MessageBox.h"
#include "gui/application/SplashWindow.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/controls/StandardPieces.h"
#include "gui/window/QVWindow.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/api/NativeWindow.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/tests/XvfbEnvironment.h"
#include "raster/draw/QVFontManager.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;

class MessageBoxX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
    m_application =
        QVNativeApplication::Create({}, QVString("0C7E5D1A-93B4-4F2E-8A61-2B7C9E4D5F31"), 0, nullptr);
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
    InstallResourceServices();
    CreateResourceManager();
    SetUpStandardPieces();
    m_actions = QVNativeWindowTable::Register([this](const SNativeMessage&) {
      if (const auto window = QVWindow::FromNative(QVWindowRegistry::GetFrontModalDialog())) {
        ++m_actionsRun;
        Settle();
        m_action(*window);
      }
      return int64_t{0};
    });
  }
  void TearDown() override {
    if (!m_x11) return;
    QVNativeWindowTable::Unregister(m_actions);
    TearDownStandardPieces();
    DestroyResourceManager();
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    QVNativeApplication::Destroy(m_application);
    StopWindowing();
    SwapMemoryTest::TearDown();
  }

  // The window is mapped and painted once the server and the program have caught up.
  void Settle() {
    for (int round = 0; round < 5; ++round) {
      XSync(D(), False);
      QVNativeApplication::DrainMessages();
    }
  }
  void InTheBox(std::function<void(QVWindow&)> action) {
    m_action = std::move(action);
    QVNativeWindowTable::Post(SNativeMessage{m_actions, 0x8000, 0, 0});
  }
  // Where the view lies on the screen, read from the server.
  SRect OnScreen(QVWindow& window, QVView& view) {
    const Window xid = m_x11->GetXWindow(window.GetNativeWindow()->surface);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(D(), xid, DefaultRootWindow(D()), 0, 0, &x, &y, &child);
    SRect rect = view.RectToRoot(view.GetBounds());
    rect.Offset(x, y);
    return rect;
  }
  void Click(const SRect& rect) {
    const SPoint centre = rect.GetCenter();
    XTestFakeMotionEvent(D(), 0, centre.x, centre.y, CurrentTime);
    XTestFakeButtonEvent(D(), 1, True, CurrentTime);
    XTestFakeButtonEvent(D(), 1, False, CurrentTime);
    XFlush(D());
  }
  // The screen's pixels of the rectangle, 0xRRGGBB each.
  std::vector<uint32_t> Pixels(const SRect& rect) {
    XImage* image = XGetImage(D(), DefaultRootWindow(D()), rect.left, rect.top, rect.GetWidth(),
                              rect.GetHeight(), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    for (int y = 0; y < rect.GetHeight(); ++y)
      for (int x = 0; x < rect.GetWidth(); ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }
  static size_t CountDark(const std::vector<uint32_t>& pixels) {
    size_t dark = 0;
    for (uint32_t p : pixels) dark += ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
    return dark;
  }
  template <class View>
  static std::vector<std::shared_ptr<View>> Find(const QVView::Pointer& root) {
    std::vector<std::shared_ptr<View>> found;
    std::function<void(const QVView::Pointer&)> walk = [&](const QVView::Pointer& view) {
      if (auto match = std::dynamic_pointer_cast<View>(view)) found.push_back(match);
      for (const auto& child : view->GetChildren()) walk(child);
    };
    walk(root);
    return found;
  }

  QVNativeApplication* m_application = nullptr;
  QVFreeTypeFontSeam m_fonts;
  std::function<void(QVWindow&)> m_action;
  NativeWindow m_actions = 0;
  int m_actionsRun = 0;
};

TEST_F(MessageBoxX11Test, TheBoxShowsItsIconAndLabelsAndAnswersTheTickedBoxAndYes) {
  std::vector<uint32_t> iconPixels, buttonPixels, background;
  InTheBox([&](QVWindow& window) {
    const auto root = window.GetClientView();
    const auto icon = Find<QVStaticIcon>(root).at(0);
    QVPiece piece;
    GetStandardPiece(piece, static_cast<uint32_t>(IconKindQuestion.GetID()));
    EXPECT_EQ(icon->GetFrame().GetWidth(), piece.GetRect().GetWidth());
    iconPixels = Pixels(OnScreen(window, *icon));
    std::shared_ptr<QVPushButton> yes;
    for (const auto& button : Find<QVPushButton>(root))
      if (YesCommand == static_cast<int32_t>(button->GetCommandID())) yes = button;
    buttonPixels = Pixels(OnScreen(window, *yes));
    // The strip between the panel and the button row shows the window's own colour.
    SRect gap = OnScreen(window, *root);
    gap.bottom = OnScreen(window, *yes).top - 1;
    gap.top = gap.bottom - 1;
    background = Pixels(gap);
    Click(OnScreen(window, *Find<QVCheckBox>(root).at(0)));
    Click(OnScreen(window, *yes));
  });
  EXPECT_EQ(ShowMessageDialog(QVString(u"Keep the changes?"), QVString(u"Box"), 4, 3, kMessageBoxCheckBox),
            0x103u);
  EXPECT_EQ(m_actionsRun, 1);
  ASSERT_FALSE(iconPixels.empty());
  ASSERT_FALSE(background.empty());
  // The question icon is drawn: part of its square differs from the window's background.
  size_t drawn = 0;
  for (uint32_t p : iconPixels) drawn += p != background.front();
  EXPECT_GT(drawn, iconPixels.size() / 10);
  // The label is drawn in dark ink on the button's light face.
  EXPECT_GT(CountDark(buttonPixels), 10u);
}

TEST_F(MessageBoxX11Test, ASplashShowsItsImageAndGoesOnAClick) {
  auto splash = CreateSplashWindow(0xC0008, 0, 1, 0, 0, GetFrameworkResources());
  ASSERT_TRUE(splash);
  splash->SetVisible(true);
  Settle();
  const auto icon = splash->GetClientView()->GetChildren().at(0);
  const SRect shown = OnScreen(*splash, *icon);
  EXPECT_EQ(shown.GetWidth(), 32);
  const std::vector<uint32_t> pixels = Pixels(shown);
  size_t differing = 0;
  for (uint32_t p : pixels) differing += p != pixels.front();
  EXPECT_GT(differing, pixels.size() / 10);
  Click(shown);
  for (int round = 0; round < 50 && !splash->IsDestroyed(); ++round) Settle();
  EXPECT_TRUE(splash->IsDestroyed());
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
