// Native windows on a private X server: presenting a 3840 x 2160 8-bit offscreen (256 x 256
// blocks) against one XShmPutImage of the same pixels already in a shared segment, and an
// XTEST motion reaching OnMouse against a bare Xlib loop receiving the same motion.
#include <benchmark/benchmark.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/BareMotionLoop.h"
#include "bench/BareShmWindow.h"
#include "bench/BenchTeardown.h"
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

X11BenchSession& GetSession() { return BenchSingleton<X11BenchSession>(); }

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
  BareShmWindow bare(kWidth, kHeight);
  for (size_t i = 0; i < bare.GetByteCount(); ++i) bare.GetPixels()[i] = static_cast<char>(Sample(i));
  for (auto _ : state) bare.Put();
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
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

void Motion_Baseline(benchmark::State& state) {
  if (!GetSession().Ready()) return state.SkipWithError("no X server");
  RunBareMotionLoop(state, 100);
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
    target.x = NextMotionX(++iteration);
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
