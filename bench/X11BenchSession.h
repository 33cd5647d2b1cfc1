#pragma once

// A private X server for benchmarks, with the X11 back end, native windowing and an
// application for the loops, once per run.
#include <X11/Xlib.h>
#include <unistd.h>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/api/NativeWindow.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/tests/XvfbServer.h"
#include "platform/x11/QVX11BackEnd.h"

namespace Quivane::Legacy {

struct X11BenchSession {
  X11BenchSession() {
    InitializeSwapMemory();
    if (!server.Start()) return;
    auto backEnd = QVX11BackEnd::Open(nullptr);
    x11 = backEnd.get();
    QVWindowBackEnd::Install(std::move(backEnd));
    InitializeNativeWindowing();
    application = QVNativeApplication::Create(QVNativeApplicationCallbacks{},
                                              QVString(u"6F1D2C84-93B7-4E5A-A0C2-5D8E7F1B3A96"), 0, nullptr);
  }
  // Everything that talks to the server goes before it.
  ~X11BenchSession() {
    if (x11) {
      QVNativeApplication::Destroy(application);
      ShutdownNativeWindowing();
      QVWindowBackEnd::Install(nullptr);
    }
    server.Stop();
    TerminateSwapMemory();
  }
  X11BenchSession(const X11BenchSession&) = delete;
  X11BenchSession& operator=(const X11BenchSession&) = delete;
  bool Ready() const { return x11 && application; }

  XvfbServer server;
  QVX11BackEnd* x11 = nullptr;
  QVNativeApplication* application = nullptr;
};

// Serves the application's messages until the window is mapped (at most five seconds).
inline void WaitViewable(Display* display, ::Window window) {
  XWindowAttributes a;
  for (int i = 0; i < 5000; ++i) {
    QVNativeApplication::DrainMessages();
    if (XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable) return;
    usleep(1000);
  }
}

}  // namespace Quivane::Legacy
