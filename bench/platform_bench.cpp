// Native windows on a private X server: presenting a 3840 x 2160 8-bit offscreen (256 x 256
// blocks) against one XShmPutImage of the same pixels already in a shared segment, and an
// XTEST motion reaching OnMouse against a bare Xlib loop receiving the same motion.
#include <benchmark/benchmark.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/X11BenchSession.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/posix/QVNativeApplication.h"
#include "raster/QVVOffscreen.h"
#include "raster/SBlockLayout.h"

namespace {

using namespace Quivane;
using namespace Quivane::Legacy;

constexpr int32_t kWidth = 3840;
constexpr int32_t kHeight = 2160;

X11BenchSession& GetSession() {
  static X11BenchSession session;
  return session;
}

SNativeWindow* ShownWindow(const SNativeWindowCallbacks& callbacks, const SRect& frame, void* owner) {
  SNativeWindow* w = NativeWindowCreate(callbacks, 1, 0, 1, 0, nullptr, owner);
  NativeWindowSetFrame(w, frame);
  NativeWindowShow(w, 1);
  X11BenchSession& session = GetSession();
  WaitViewable(session.x11->GetDisplay(), session.x11->GetXWindow(w->surface));
  return w;
}

// The same bytes in both: blue, green, red and a fourth byte varying over the picture.
uint8_t Sample(size_t index) { return static_cast<uint8_t>(index * 7 + index / 4096); }

void Present_Baseline(benchmark::State& state) {
  if (!GetSession().Ready()) return state.SkipWithError("no X server");
  Display* d = XOpenDisplay(nullptr);
  int screen = DefaultScreen(d);
  ::Window window = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
  XMapWindow(d, window);
  WaitViewable(d, window);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                                  ZPixmap, nullptr, &segment, kWidth, kHeight);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  XShmAttach(d, &segment);
  XSync(d, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * kHeight;
  for (size_t i = 0; i < bytes; ++i) image->data[i] = static_cast<char>(Sample(i));
  GC gc = XCreateGC(d, window, 0, nullptr);
  for (auto _ : state) {
    XShmPutImage(d, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(d, False);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  XShmDetach(d, &segment);
  XSync(d, False);
  shmdt(segment.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XDestroyWindow(d, window);
  XCloseDisplay(d);
}

void Present_NativeWindow(benchmark::State& state) {
  if (!GetSession().Ready()) return state.SkipWithError("no X server");
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(kWidth, kHeight, 1);
  const size_t blockBytes = static_cast<size_t>(GetBlockBytes(offscreen->GetBlockData()));
  for (int32_t i = 0; i < offscreen->GetBlockCount(); ++i) {
    uint8_t* block = offscreen->LockBlock(i, true, nullptr);
    for (size_t k = 0; k < blockBytes; ++k) block[k] = Sample(k + static_cast<size_t>(i) * blockBytes);
    offscreen->UnlockBlock(i, true);
  }
  SNativeWindow* w = ShownWindow(SNativeWindowCallbacks{}, SRect{0, 0, kWidth, kHeight}, nullptr);
  SNativePaintParam paint;
  paint.paintRect = SRect{0, 0, kWidth, kHeight};
  paint.window = w;
  for (auto _ : state) NativeWindowDrawOffscreen(&paint, 0, 0, *offscreen, 0, 0, kWidth, kHeight);
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  NativeWindowDelete(w);
  QVNativeApplication::DrainMessages();
}

// Motions alternate between two points of a window at the screen's corner.
int32_t NextX(int64_t iteration) { return iteration % 2 ? 40 : 60; }

void Motion_Baseline(benchmark::State& state) {
  if (!GetSession().Ready()) return state.SkipWithError("no X server");
  Display* d = XOpenDisplay(nullptr);
  Display* injector = XOpenDisplay(nullptr);
  ::Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(d, window, PointerMotionMask);
  XMapWindow(d, window);
  WaitViewable(d, window);
  int64_t iteration = 0;
  XEvent event;
  for (auto _ : state) {
    int32_t x = NextX(++iteration);
    XTestFakeMotionEvent(injector, 0, x, 50, CurrentTime);
    XFlush(injector);
    do XNextEvent(d, &event);
    while (event.type != MotionNotify || event.xmotion.x != x);
  }
  XDestroyWindow(d, window);
  XCloseDisplay(injector);
  XCloseDisplay(d);
}

struct SMotionTarget {
  int32_t x = 0;
  int32_t reached = 0;
};

void Motion_NativeWindow(benchmark::State& state) {
  X11BenchSession& session = GetSession();
  if (!session.Ready()) return state.SkipWithError("no X server");
  Display* injector = XOpenDisplay(nullptr);
  SMotionTarget target;
  SNativeWindowCallbacks callbacks;
  callbacks.OnMouse = [](SNativeWindow* w, SNativeMouseParam* p) {
    auto* t = static_cast<SMotionTarget*>(w->ownerObject);
    if (p->kind == 1 && p->x == t->x) t->reached = 1;
    return 1;
  };
  SNativeWindow* w = ShownWindow(callbacks, SRect{0, 0, 100, 100}, &target);
  int64_t iteration = 0;
  for (auto _ : state) {
    target.x = NextX(++iteration);
    target.reached = 0;
    XTestFakeMotionEvent(injector, 0, target.x, 50, CurrentTime);
    XFlush(injector);
    QVNativeApplication::RunNestedLoop(session.application, target.reached);
  }
  NativeWindowDelete(w);
  QVNativeApplication::DrainMessages();
  XCloseDisplay(injector);
}

}  // namespace

BENCHMARK(Present_Baseline)->Name("Present/Baseline/3840x2160")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Present_NativeWindow)
    ->Name("Present/NativeWindow/3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Motion_Baseline)->Name("Motion/Baseline/xtest")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Motion_NativeWindow)
    ->Name("Motion/NativeWindow/xtest")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
