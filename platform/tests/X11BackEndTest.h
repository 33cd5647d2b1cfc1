#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include "platform/tests/XvfbEnvironment.h"
// clang-format on

#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/api/NativeWindow.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/tests/OffscreenTestSupport.h"

// Native windowing through the X11 back end on the test program's own X server; skipped
// where that server is not available. m_x11 stays null when the back end did not come up.
class X11BackEndTest : public Quivane::SwapMemoryTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    auto backEnd = Quivane::Legacy::QVX11BackEnd::Open(nullptr);
    ASSERT_NE(backEnd, nullptr);
    m_x11 = backEnd.get();
    Quivane::Legacy::QVWindowBackEnd::Install(std::move(backEnd));
    Quivane::Legacy::InitializeNativeWindowing();
  }
  void TearDown() override {
    if (!m_x11) return;
    Quivane::Legacy::ShutdownNativeWindowing();
    Quivane::Legacy::QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }
  // Serves the loop until the condition holds (the X server answers in its own time).
  template <typename F>
  bool PumpUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Quivane::Legacy::QVNativeApplication::DrainMessages();
      XSync(m_x11->GetDisplay(), False);
      usleep(1000);
    }
    return done();
  }

  Quivane::Legacy::QVX11BackEnd* m_x11 = nullptr;
};
