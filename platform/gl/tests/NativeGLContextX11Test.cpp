// The test framework and epoxy come before Xlib, whose macros would break them.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/QVOpenGLGraphicContext.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/tests/X11BackEndTest.h"
#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

// A window with a child control on the test's own X server, drawn through EGL.
class NativeGLContextX11Test : public X11BackEndTest {
 protected:
  bool IsMapped(::Window window) {
    XWindowAttributes a;
    return XGetWindowAttributes(m_x11->GetDisplay(), window, &a) && a.map_state == IsViewable;
  }
};

TEST_F(NativeGLContextX11Test, AChildControlShowsWhatFillRectDrew) {
  SNativeWindow* window = NativeWindowCreate(SNativeWindowCallbacks{}, 1, 0, 1, 0, nullptr, nullptr);
  NativeWindowSetFrame(window, SRect{50, 50, 250, 200});
  NativeWindowShow(window, 1);
  ASSERT_TRUE(PumpUntil([&] { return IsMapped(m_x11->GetXWindow(window->surface)); }));
  const uint32_t id = NativeWindowCreateBoard(window, nullptr);
  ASSERT_NE(id, 0u);
  NativeWindowMoveControl(window, id, SRect{10, 10, 74, 58});
  NativeWindowShowControl(window, id, 1);
  const ::Window child = m_x11->GetXWindow(window->controls.at(id).surface);
  ASSERT_TRUE(PumpUntil([&] {
    return IsMapped(child) && m_x11->GetSurfaceFrame(window->controls.at(id).surface).GetWidth() == 64;
  }));

  QVNativeGLContext* record = QVNativeGLContext::Create();
  QVGLPixelFormatRequest request;
  request.doubleBuffer = 1;
  request.multisample = 1;
  ASSERT_EQ(QVNativeGLContext::SetupOnChild(record, window, id, &request, nullptr), 1);
  int32_t width = 0;
  int32_t height = 0;
  QVNativeGLContext::GetClientSize(record, width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  QVNativeGLContext::SetViewport(record, width, height);
  QVGraphicContext gc;
  gc.SetClipRect({0, 0, width, height});
  QVNativeGLContext::FillRect(record, gc, 0, 0, width, height, QVRGBColor::From8(200, 30, 90),
                              QVChannel::From8(255));
  ASSERT_EQ(QVNativeGLContext::SwapBuffers(record), 1);
  glFinish();

  unsigned long pixel = 0;
  const bool shown = PumpUntil([&] {
    XImage* image = XGetImage(m_x11->GetDisplay(), child, 20, 20, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel == 0xC81E5A;
  });
  EXPECT_TRUE(shown) << std::hex << pixel;
  QVNativeGLContext::Delete(record);
  EXPECT_EQ(
      QVNativeGLContext::SetupOnChild(record = QVNativeGLContext::Create(), window, 99, &request, nullptr),
      0);
  QVNativeGLContext::Delete(record);
  NativeWindowDelete(window);
}

TEST_F(NativeGLContextX11Test, AnOpenGLViewFilledWithFillRectShowsItsColour) {
  SNativeWindow* window = NativeWindowCreate(SNativeWindowCallbacks{}, 1, 0, 1, 0, nullptr, nullptr);
  NativeWindowSetFrame(window, SRect{60, 60, 260, 220});
  NativeWindowShow(window, 1);
  ASSERT_TRUE(PumpUntil([&] { return IsMapped(m_x11->GetXWindow(window->surface)); }));
  const uint32_t id = NativeWindowCreateBoard(window, nullptr);
  ASSERT_NE(id, 0u);
  NativeWindowMoveControl(window, id, SRect{20, 10, 100, 70});
  NativeWindowShowControl(window, id, 1);
  const ::Window child = m_x11->GetXWindow(window->controls.at(id).surface);
  ASSERT_TRUE(PumpUntil([&] {
    return IsMapped(child) && m_x11->GetSurfaceFrame(window->controls.at(id).surface).GetWidth() == 80;
  }));

  {
    QVOpenGLGraphicContext view;
    ASSERT_EQ(view.Init(window, id), 1);
    ASSERT_EQ(view.BeginDraw(), 1);
    view.SetClipRect({0, 0, 80, 60});
    view.FillRect(0, 0, 80, 60, QVRGBColor::From8(30, 160, 90), QVChannel::From8(255));
    view.EndDraw();
    glFinish();
    unsigned long pixel = 0;
    const bool shown = PumpUntil([&] {
      XImage* image = XGetImage(m_x11->GetDisplay(), child, 70, 50, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
      XDestroyImage(image);
      return pixel == 0x1EA05A;
    });
    EXPECT_TRUE(shown) << std::hex << pixel;
  }
  NativeWindowDelete(window);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
