#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {

// Windows over the in-memory back end, with the registry, the event pool and the
// application colours and modal modes a window needs.
class WindowTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    QVApplicationColor::Create();
    CreateModalModeManager();
    auto backEnd = std::make_unique<Legacy::QVHeadlessBackEnd>();
    m_backEnd = backEnd.get();
    Legacy::QVWindowBackEnd::Install(std::move(backEnd));
    QVWindowRegistry::Create();
  }
  void TearDown() override {
    QVWindowRegistry::SetSystemDialogQuery(nullptr);
    QVWindowRegistry::Destroy();
    Legacy::QVWindowBackEnd::Install(nullptr);
    DestroyModalModeManager();
    QVApplicationColor::Destroy();
    QVEventPool::Destroy();
    SwapMemoryTest::TearDown();
  }
  static void Drain() { Legacy::QVNativeApplication::DrainMessages(); }
  static QVWindow::Pointer Shown(const SWindowStyle& style) {
    QVWindow::Pointer window = QVWindow::Create(style);
    window->SetVisible(true);
    return window;
  }

  Legacy::QVHeadlessBackEnd* m_backEnd = nullptr;
};

}  // namespace Quivane
