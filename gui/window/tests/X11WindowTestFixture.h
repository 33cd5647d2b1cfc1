#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/tests/OffscreenTestSupport.h"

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

  Legacy::QVX11BackEnd* m_x11 = nullptr;
};

}  // namespace Quivane
