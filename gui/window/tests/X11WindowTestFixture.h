#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/tests/OffscreenTestSupport.h"
// clang-format off
#include <X11/Xutil.h>
// clang-format on

namespace Quivane {

// Framework windows over the X11 back end on the test program's own X server. m_x11 stays
// null when the back end did not come up, and then there is nothing to stop.
class X11WindowTest : public SwapMemoryTest {
 protected:
  // The registry, the event pool and the application colours and modal modes a window needs,
  // over a back end that opens its own connection to the server.
  void StartWindowing() {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    QVApplicationColor::Create();
    CreateModalModeManager();
    auto backEnd = Legacy::QVX11BackEnd::Open(nullptr);
    ASSERT_NE(backEnd, nullptr);
    m_x11 = backEnd.get();
    Legacy::QVWindowBackEnd::Install(std::move(backEnd));
    QVWindowRegistry::Create();
  }
  void StopWindowing() {
    QVWindowRegistry::Destroy();
    Legacy::QVWindowBackEnd::Install(nullptr);
    DestroyModalModeManager();
    QVApplicationColor::Destroy();
    QVEventPool::Destroy();
  }
  Display* D() { return m_x11->GetDisplay(); }
  Window XWindowOf(const QVWindow& window) { return m_x11->GetXWindow(window.GetNativeWindow()->surface); }
  // Serves the window system until the condition holds, two seconds at most.
  template <typename F>
  bool PumpMessagesUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Legacy::QVNativeApplication::DrainMessages();
      XSync(D(), False);
      usleep(1000);
    }
    return done();
  }
  // A shown window, once the server maps it.
  QVWindow::Pointer ShowMapped(const SWindowStyle& style, const SRect& frame) {
    QVWindow::Pointer window = QVWindow::Create(style);
    window->SetFrame(frame);
    window->SetVisible(true);
    XWindowAttributes a;
    EXPECT_TRUE(PumpMessagesUntil(
        [&] { return XGetWindowAttributes(D(), XWindowOf(*window), &a) && a.map_state == IsViewable; }));
    return window;
  }
  // Red, green and blue of a window pixel; empty when the server gives no image.
  std::vector<int> WindowPixel(const QVWindow& window, int x, int y) {
    XImage* image = XGetImage(D(), XWindowOf(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    const unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  }

  Legacy::QVX11BackEnd* m_x11 = nullptr;
};

}  // namespace Quivane
