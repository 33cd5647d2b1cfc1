#pragma once

#include "platform/tests/X11TransferPeer.h"
#include "platform/tests/XvfbEnvironment.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/QVSystemClipboard.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/x11/QVX11BackEnd.h"

// What the application heard: clipboard notices (kind, format) and dropped files.
struct SX11TransferHeard {
  std::vector<std::vector<int32_t>> notices;
  bool render = true;
  std::vector<Quivane::QVString> dropped;
  int32_t droppedX = 0, droppedY = 0;
};

// The application side of transfers with another program on the test X server: the X back
// end, an application that records its clipboard notices and dropped files, two private
// kinds, and loops that serve the application while the other program acts.
class X11TransferTest : public ::testing::Test {
 public:
  static constexpr int32_t kPrivate = 7201;
  static constexpr int32_t kPromised = 7202;
  static inline const std::string kPrivateTarget =
      "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-ClipTestData";
  static inline const std::string kPromisedTarget =
      "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-ClipTestPromise";

  static inline SX11TransferHeard s_heard;

 protected:
  void SetUp() override {
    using namespace Quivane;
    using namespace Quivane::Legacy;
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(kPrivate, QVString(u"ClipTestData"));
    TransferFormatTable::RegisterTransferFormat(kPromised, QVString(u"ClipTestPromise"));
    auto backEnd = QVX11BackEnd::Open(nullptr);
    ASSERT_NE(backEnd, nullptr);
    m_x11 = backEnd.get();
    QVWindowBackEnd::Install(std::move(backEnd));
    InitializeNativeWindowing();
    s_heard = {};
    QVNativeApplicationCallbacks c;
    c.clipboard = [](QVNativeApplication*, SNativeClipboardRecord* r) {
      s_heard.notices.push_back({r->kind, r->format});
      if (r->kind == 3 && r->format == kPromised && s_heard.render)
        QVSystemClipboard::Get().RenderItem(MakePrivateFormData(kPromised, QVData("made", 4)));
    };
    c.openFile = [](QVNativeApplication*, SNativeOpenFileRecord* r) {
      s_heard.dropped = r->dropped;
      s_heard.droppedX = r->x;
      s_heard.droppedY = r->y;
    };
    m_application =
        QVNativeApplication::Create(c, QVString(u"5B1E0D2C-7A44-4C0B-9D7E-1F2A3B4C5D6E"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    // The application window takes the notices of the clipboard's changes.
    m_window = NativeWindowCreate(SNativeWindowCallbacks{}, 1, 0, 2, 0, nullptr, nullptr);
  }
  void TearDown() override {
    using namespace Quivane;
    using namespace Quivane::Legacy;
    if (!m_x11) return;
    NativeWindowDelete(m_window);
    QVNativeApplication::DrainMessages();
    QVNativeApplication::Destroy(m_application);
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
    TransferFormatTable::ShutdownTransferFormats();
  }
  // Serves the application's loop while the other program does its part on its own thread.
  template <class F>
  auto WhileServing(F other) {
    auto done = std::async(std::launch::async, other);
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      Quivane::Legacy::QVNativeApplication::DrainMessages();
    return done.get();
  }
  template <class F>
  bool PumpUntil(F condition) {
    for (int i = 0; i < 3000 && !condition(); ++i) {
      Quivane::Legacy::QVNativeApplication::DrainMessages();
      XSync(m_x11->GetDisplay(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  ::Window XidOf(Quivane::Legacy::SNativeWindow* window) const { return m_x11->GetXWindow(window->surface); }

  Quivane::Legacy::QVX11BackEnd* m_x11 = nullptr;
  Quivane::Legacy::QVNativeApplication* m_application = nullptr;
  Quivane::Legacy::SNativeWindow* m_window = nullptr;
};
