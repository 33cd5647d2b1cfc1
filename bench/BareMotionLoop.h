#pragma once

// The baseline of pointer latency: XTEST motions on one connection, awaited as motion
// events of a bare Xlib window on another.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/X11BenchSession.h"

namespace Quivane::Legacy {

// Motions alternate between two points near the window's corner.
inline int32_t NextMotionX(int64_t iteration) { return iteration % 2 ? 40 : 60; }

// One motion an iteration over a window of `size` at the screen's corner.
inline void RunBareMotionLoop(benchmark::State& state, unsigned size) {
  Display* d = XOpenDisplay(nullptr);
  Display* injector = XOpenDisplay(nullptr);
  ::Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, size, size, 0, 0, 0);
  XSelectInput(d, window, PointerMotionMask);
  XMapWindow(d, window);
  WaitViewable(d, window);
  int64_t iteration = 0;
  XEvent event;
  for (auto _ : state) {
    const int32_t x = NextMotionX(++iteration);
    XTestFakeMotionEvent(injector, 0, x, 50, CurrentTime);
    XFlush(injector);
    do XNextEvent(d, &event);
    while (event.type != MotionNotify || event.xmotion.x != x);
  }
  XDestroyWindow(d, window);
  XCloseDisplay(injector);
  XCloseDisplay(d);
}

}  // namespace Quivane::Legacy
