// Framework windows on a private X server: repainting a full-HD window of 200 flat child
// views against one fill and one XShmPutImage of as many pixels, and an XTEST motion
// reaching a view ten levels deep against a bare Xlib loop receiving the same motion.
// Google Benchmark comes before Xlib, whose macros (None, Bool) would break the framework's headers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "bench/BareMotionLoop.h"
#include "bench/BareShmWindow.h"
#include "bench/BenchTeardown.h"
#include "bench/X11BenchSession.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "raster/draw/QVGraphicContext.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace {

using namespace Quivane;
using namespace Quivane::Legacy;

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// 20 x 10 tiles of 96 x 108 pixels cover the window exactly.
constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 10;
constexpr int32_t kDepth = 10;

// The X session plus what framework windows need: identifiers, the event pool, the
// application colours, modal modes and the window registry.
struct Session {
  Session() {
    if (!x11.Ready()) return;
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    QVApplicationColor::Create();
    CreateModalModeManager();
    QVWindowRegistry::Create();
  }
  ~Session() {
    if (!x11.Ready()) return;
    QVWindowRegistry::Destroy();
    DestroyModalModeManager();
    QVApplicationColor::Destroy();
    QVEventPool::Destroy();
  }
  Display* GetDisplay() const { return x11.x11->GetDisplay(); }

  X11BenchSession x11;
};

Session& GetSession() { return BenchSingleton<Session>(); }

// A frameless window at the screen's corner, mapped.
QVWindow::Pointer ShownWindow(int32_t width, int32_t height) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->SetFrame(SRect{0, 0, width, height});
  window->SetVisible(true);
  Session& session = GetSession();
  WaitViewable(session.GetDisplay(), session.x11.x11->GetXWindow(window->GetNativeWindow()->surface));
  return window;
}

void CloseWindow(const QVWindow::Pointer& window) {
  window->Close();
  for (int i = 0; i < 5000 && !window->IsDestroyed(); ++i) QVNativeApplication::DrainMessages();
}

class FlatView : public QVView {
 public:
  explicit FlatView(const QVRGBColor& colour) : m_colour(colour) {}
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    const SRect r = draw.GetUpdateRect();
    draw.GetGraphicContext()->FillRect(r.left, r.top, r.right, r.bottom, m_colour, QVChannel::From8(255));
  }

 private:
  QVRGBColor m_colour;
};

void Repaint_Baseline(benchmark::State& state) {
  if (!GetSession().x11.Ready()) return state.SkipWithError("no X server");
  BareShmWindow bare(kWidth, kHeight);
  auto* pixels = reinterpret_cast<uint32_t*>(bare.GetPixels());
  uint32_t colour = 0x336699;
  for (auto _ : state) {
    std::fill(pixels, pixels + bare.GetByteCount() / 4, colour++);
    bare.Put();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void Repaint_Window(benchmark::State& state) {
  Session& session = GetSession();
  if (!session.x11.Ready()) return state.SkipWithError("no X server");
  QVWindow::Pointer window = ShownWindow(kWidth, kHeight);
  constexpr int32_t tileWidth = kWidth / kColumns;
  constexpr int32_t tileHeight = kHeight / kRows;
  for (int32_t row = 0; row < kRows; ++row)
    for (int32_t column = 0; column < kColumns; ++column) {
      auto view = QVView::MakeShared<FlatView>(QVRGBColor::From8(row * 25, column * 12, 128));
      window->AddView(view);
      view->Move(
          SRect{column * tileWidth, row * tileHeight, (column + 1) * tileWidth, (row + 1) * tileHeight});
    }
  QVNativeApplication::DrainMessages();
  for (auto _ : state) {
    window->InvalidateRect(SRect{0, 0, kWidth, kHeight});
    window->UpdateNow();
    XSync(session.GetDisplay(), False);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  CloseWindow(window);
}

void Motion_Baseline(benchmark::State& state) {
  if (!GetSession().x11.Ready()) return state.SkipWithError("no X server");
  RunBareMotionLoop(state, 400);
}

// The innermost view: notes when a motion arrives at the awaited window position.
class MotionView : public QVView {
 public:
  void OnMouseMove(QVEvent& event) override {
    if (QVMouseEventParameter(event).GetWindowPoint().x == awaitedX) reached = 1;
  }
  int32_t awaitedX = 0;
  int32_t reached = 0;
};

void Motion_Window(benchmark::State& state) {
  Session& session = GetSession();
  if (!session.x11.Ready()) return state.SkipWithError("no X server");
  Display* injector = XOpenDisplay(nullptr);
  QVWindow::Pointer window = ShownWindow(400, 400);
  // Each level sits one pixel inside its parent, so every level's hit test has work to do.
  std::shared_ptr<QVView> parent = QVView::MakeShared<QVView>();
  window->AddView(parent);
  parent->Move(SRect{0, 0, 400, 400});
  for (int32_t level = 1; level < kDepth - 1; ++level) {
    auto child = QVView::MakeShared<QVView>();
    parent->AddChild(child);
    child->Move(SRect{1, 1, 400 - 2 * level, 400 - 2 * level});
    parent = child;
  }
  auto target = QVView::MakeShared<MotionView>();
  parent->AddChild(target);
  target->Move(SRect{1, 1, 300, 300});
  int64_t iteration = 0;
  auto moveTo = [&](int32_t x) {
    target->awaitedX = x;
    target->reached = 0;
    XTestFakeMotionEvent(injector, 0, x, 50, CurrentTime);
    XFlush(injector);
  };
  // A motion that never arrives would leave the loop below waiting for ever.
  moveTo(NextMotionX(++iteration));
  for (int i = 0; i < 5000 && !target->reached; ++i) {
    QVNativeApplication::DrainMessages();
    usleep(1000);
  }
  if (!target->reached) state.SkipWithError("the motion did not reach the view");
  for (auto _ : state) {
    moveTo(NextMotionX(++iteration));
    QVNativeApplication::RunNestedLoop(session.x11.application, target->reached);
  }
  CloseWindow(window);
  XCloseDisplay(injector);
}

}  // namespace

BENCHMARK(Repaint_Baseline)->Name("Repaint/Baseline/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint_Window)->Name("Repaint/Window/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Motion_Baseline)->Name("Motion/Baseline/xtest")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Motion_Window)->Name("Motion/Window/xtest")->Unit(benchmark::kMicrosecond)->UseRealTime();
