// Pop-up menus on a real X server: where their windows map read back from the server,
// what they show read back with XGetImage, the user's pointer and keys sent through XTEST.
// The test framework comes before Xlib, whose macros would break it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/menu/QVContextMenu.h"
#include "gui/window/QVWindow.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/tests/XvfbEnvironment.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/QVNativeFontSeam.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;

constexpr uint32_t kAlpha = 501, kBravo = 502, kCharlie = 503, kInner = 504;

class QVContextMenuX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
    m_application =
        QVNativeApplication::Create({}, QVString("6A1F3C2E-47B9-4D0A-9E55-0B8C7D3E2F41"), 0, nullptr);
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
    m_actions = QVNativeWindowTable::Register([this](const SNativeMessage&) {
      Settle();
      if (m_action) m_action();
      return int64_t{0};
    });
    std::vector<SMonitor> monitors;
    EnumerateMonitors(monitors);
    ASSERT_FALSE(monitors.empty());
    m_work = monitors.front().workArea;
  }
  void TearDown() override {
    if (!m_x11) return;
    QVNativeWindowTable::Unregister(m_actions);
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    QVNativeApplication::Destroy(m_application);
    StopWindowing();
    SwapMemoryTest::TearDown();
  }

  void Settle() {
    for (int round = 0; round < 5; ++round) {
      XSync(D(), False);
      QVNativeApplication::DrainMessages();
    }
  }
  // Runs the action once the pop-up's modal loop runs.
  void WhileOpen(std::function<void()> action) {
    m_action = std::move(action);
    QVNativeWindowTable::Post(SNativeMessage{m_actions, 0x8000, 0, 0});
  }
  // The top-level window under the screen point, by XGetGeometry.
  SRect WindowAt(int x, int y) {
    Window root = DefaultRootWindow(D()), child = 0;
    int cx = 0, cy = 0;
    XTranslateCoordinates(D(), root, root, x, y, &cx, &cy, &child);
    if (child == 0) return SRect{};
    Window r = 0;
    int gx = 0, gy = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(D(), child, &r, &gx, &gy, &w, &h, &border, &depth)) return SRect{};
    return SRect{gx, gy, gx + static_cast<int>(w), gy + static_cast<int>(h)};
  }
  // The rows of the window's caption column holding dark ink, as bands of consecutive rows:
  // the columns of check marks and sub-menu arrows on either side are left out.
  std::vector<std::pair<int, int>> InkBands(const SRect& window) {
    std::vector<std::pair<int, int>> bands;
    const SRect rect{window.left + 40, window.top, window.right - 20, window.bottom};
    if (rect.IsEmpty()) return bands;
    XImage* image = XGetImage(D(), DefaultRootWindow(D()), rect.left, rect.top, rect.GetWidth(),
                              rect.GetHeight(), AllPlanes, ZPixmap);
    if (!image) return bands;
    for (int y = 0; y < rect.GetHeight(); ++y) {
      bool ink = false;
      for (int x = 0; x < rect.GetWidth() && !ink; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        ink = (p >> 16 & 255) < 96 && (p >> 8 & 255) < 96 && (p & 255) < 96;
      }
      if (!ink) continue;
      if (!bands.empty() && bands.back().second == rect.top + y - 1)
        bands.back().second = rect.top + y;
      else
        bands.emplace_back(rect.top + y, rect.top + y);
    }
    XDestroyImage(image);
    return bands;
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(D(), 0, x, y, CurrentTime);
    XFlush(D());
    Settle();
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    XTestFakeButtonEvent(D(), 1, True, CurrentTime);
    XTestFakeButtonEvent(D(), 1, False, CurrentTime);
    XFlush(D());
  }
  // Ends a run whose click went astray instead of leaving it open: queued after the click,
  // the key reaches the menu only when the click did not close it.
  void EscapeLater(const SRect& window) {
    XTestFakeMotionEvent(D(), 0, window.left + 5, window.top + 5, CurrentTime);
    Key(XK_Escape);
  }
  void Key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(D(), symbol);
    XTestFakeKeyEvent(D(), code, True, CurrentTime);
    XTestFakeKeyEvent(D(), code, False, CurrentTime);
    XFlush(D());
  }
  static QVMenu::Pointer ThreeItems() {
    auto menu = std::make_shared<QVMenu>();
    for (auto [text, command] : {std::pair{u"Alpha", kAlpha}, {u"Bravo", kBravo}, {u"Charlie", kCharlie}}) {
      auto item = QVMenuItem::CreateItem(0, QVString(text), command);
      item->SetEnabled(1);
      menu->AppendItem(item);
    }
    return menu;
  }

  QVNativeApplication* m_application = nullptr;
  QVFreeTypeFontSeam m_fonts;
  std::function<void()> m_action;
  NativeWindow m_actions = 0;
  SRect m_work;
};

TEST_F(QVContextMenuX11Test, TheMenuMapsAtThePointAndEscapeAnswersZero) {
  SRect shown;
  WhileOpen([&] {
    shown = WindowAt(305, 205);
    MoveTo(shown.left + 10, shown.top + 10);
    Key(XK_Escape);
  });
  uint32_t command = 77;
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, ThreeItems(), nullptr, SPoint{300, 200}), 0);
  EXPECT_EQ(command, 0u);
  EXPECT_EQ(shown.left, 300);
  EXPECT_EQ(shown.top, 200);
  EXPECT_GT(shown.GetWidth(), 40);
  Settle();
  EXPECT_EQ(WindowAt(305, 205), SRect{}) << "the window is gone";
}

TEST_F(QVContextMenuX11Test, AClickOnAnItemAnswersItsCommand) {
  std::vector<std::pair<int, int>> bands;
  WhileOpen([&] {
    const SRect shown = WindowAt(305, 205);
    bands = InkBands(shown);
    if (bands.size() == 3) Click(shown.left + shown.GetWidth() / 2, (bands[1].first + bands[1].second) / 2);
    EscapeLater(shown);
  });
  uint32_t command = 0;
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, ThreeItems(), nullptr, SPoint{300, 200}), 1);
  ASSERT_EQ(bands.size(), 3u) << "one line of captions per item";
  EXPECT_EQ(command, kBravo);
}

TEST_F(QVContextMenuX11Test, ADisabledItemIsNotChosen) {
  auto menu = ThreeItems();
  menu->GetItem(1)->SetEnabled(0);
  WhileOpen([&] {
    const SRect shown = WindowAt(305, 205);
    const auto bands = InkBands(shown);
    // The disabled caption is grey: the two enabled ones remain as ink.
    EXPECT_EQ(bands.size(), 2u);
    if (bands.size() == 2) {
      const int between = (bands[0].second + bands[1].first) / 2;
      Click(shown.left + shown.GetWidth() / 2, between);
      Settle();
      Click(shown.left + shown.GetWidth() / 2, (bands[1].first + bands[1].second) / 2);
    }
    EscapeLater(shown);
  });
  uint32_t command = 0;
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, menu, nullptr, SPoint{300, 200}), 1);
  EXPECT_EQ(command, kCharlie);
}

TEST_F(QVContextMenuX11Test, NearTheBottomTheMenuOpensUpward) {
  const SPoint point{300, m_work.bottom - 10};
  SRect shown;
  WhileOpen([&] {
    shown = WindowAt(point.x + 5, point.y - 5);
    MoveTo(shown.left + 10, shown.top + 10);
    Key(XK_Escape);
  });
  uint32_t command = 0;
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, ThreeItems(), nullptr, point), 0);
  EXPECT_EQ(shown.left, point.x);
  EXPECT_EQ(shown.bottom, point.y + 1);
}

TEST_F(QVContextMenuX11Test, ASubMenuWithoutRoomOnTheRightOpensToTheLeft) {
  auto inner = std::make_shared<QVMenu>();
  auto innerItem = QVMenuItem::CreateItem(0, QVString(u"Inner"), kInner);
  innerItem->SetEnabled(1);
  inner->AppendItem(innerItem);
  auto menu = ThreeItems();
  auto more = QVMenuItem::CreateSubMenuItem(0, QVString(u"More"), inner);
  more->SetEnabled(1);
  menu->InsertItemAt(0, more);
  // The menu is measured first where it has room, then opened with little room on its right.
  SRect wide;
  WhileOpen([&] {
    wide = WindowAt(105, 105);
    MoveTo(wide.left + 10, wide.top + 10);
    Key(XK_Escape);
  });
  uint32_t command = 0;
  QVContextMenu::TrackPopupMenu(command, menu, nullptr, SPoint{100, 100});
  ASSERT_GT(wide.GetWidth(), 0);
  const SPoint point{m_work.right - wide.GetWidth() - 10, 100};
  SRect outer, sub;
  std::vector<std::pair<int, int>> subBands;
  WhileOpen([&] {
    outer = WindowAt(point.x + 5, point.y + 5);
    const auto bands = InkBands(outer);
    if (bands.empty()) return;
    // Pressing on the sub-menu item opens it at once, beside the item.
    const int itemY = (bands[0].first + bands[0].second) / 2;
    Click(outer.left + outer.GetWidth() / 2, itemY);
    Settle();
    sub = WindowAt(outer.left - 3, itemY);
    subBands = InkBands(sub);
    if (!subBands.empty()) Click(sub.left + sub.GetWidth() / 2, (subBands[0].first + subBands[0].second) / 2);
    EscapeLater(outer);
  });
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, menu, nullptr, point), 1);
  EXPECT_EQ(command, kInner) << "a command chosen in the sub-menu ends the run";
  ASSERT_GT(sub.GetWidth(), 0);
  // Its right edge meets the item's left edge, inside the parent's thin edge.
  EXPECT_GE(sub.right, outer.left);
  EXPECT_LE(sub.right, outer.left + 4);
  EXPECT_LT(sub.left, outer.left);
  EXPECT_EQ(subBands.size(), 1u);
  Settle();
  EXPECT_EQ(WindowAt(sub.left + 5, sub.top + 5), SRect{}) << "both windows closed";
}

TEST_F(QVContextMenuX11Test, TheArrowKeysMoveFromTheHoveredItemAndReturnChooses) {
  WhileOpen([&] {
    const SRect shown = WindowAt(305, 205);
    const auto bands = InkBands(shown);
    if (bands.size() == 3) {
      MoveTo(shown.left + shown.GetWidth() / 2, (bands[0].first + bands[0].second) / 2);
      Key(XK_Down);
      Key(XK_Down);
      Key(XK_Up);
      Key(XK_Return);
    }
    EscapeLater(shown);
  });
  uint32_t command = 0;
  EXPECT_EQ(QVContextMenu::TrackPopupMenu(command, ThreeItems(), nullptr, SPoint{300, 200}), 1);
  EXPECT_EQ(command, kBravo);
}

TEST_F(QVContextMenuX11Test, InPerformModeTheChainAnswersAndRunsTheCommandAfterThePopUpCloses) {
  QVCommandDispatcher chain(0, 0, 0);
  int executed = 0;
  bool windowGoneFirst = false;
  QVConnection connection = chain.Connect(kCharlie, [&](QVEvent& event) {
    QVCommandEventParameter parameter(event);
    if (event.GetEventID() == CommandQueryEvent.GetID()) {
      parameter.SetEnabled(1);
      parameter.WriteToEvent(event);
      return 1u;
    }
    ++executed;
    XSync(D(), False);
    windowGoneFirst = WindowAt(305, 205) == SRect{};
    return 1u;
  });
  // The items themselves say disabled: in perform mode the chain's answer counts.
  auto menu = ThreeItems();
  for (int32_t i = 0; i < 3; ++i) menu->GetItem(i)->SetEnabled(0);
  std::vector<std::pair<int, int>> bands;
  WhileOpen([&] {
    const SRect shown = WindowAt(305, 205);
    bands = InkBands(shown);
    // Only Charlie is enabled by the chain: Alpha and Bravo are drawn grey.
    if (bands.size() == 1) Click(shown.left + shown.GetWidth() / 2, (bands[0].first + bands[0].second) / 2);
    EscapeLater(shown);
  });
  QVContextMenu::TrackPopupMenuAndPerform(menu, nullptr, SPoint{300, 200});
  EXPECT_EQ(bands.size(), 1u);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(windowGoneFirst);
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
