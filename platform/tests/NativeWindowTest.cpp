#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/QVException.h"
#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/api/QVClipRgn.h"
#include "platform/api/QVNativeCursor.h"
#include "platform/api/QVRgn.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/tests/HeadlessBackEndSupport.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

// What the callbacks saw, for the window the test drives.
struct SSeen {
  std::vector<SNativeMouseParam> mouse;
  std::vector<SNativeMouseParam> setCursor;  // kind 15, kept apart from the pointer's events
  std::vector<SNativeMoveSizeParam> moveSize;
  std::vector<SRect> paints;
  std::vector<SNativeDropParam> drops;
  int32_t dropChoice = 0;
  int closeKind2 = 0;
  bool deleteOnDestroy = false;
  bool throwOnMouse = false;
  bool deleteOnMouse = false;
  int32_t hitAnswer = 1;
  SRect rewrite;  // non-empty: the moving rectangle the owner writes back
  QVVOffscreen* present = nullptr;
  SRect clipCut;  // non-empty: the paint presents through a clip of the client without it
};

SSeen* Seen(SNativeWindow* w) { return static_cast<SSeen*>(w->ownerObject); }

SNativeWindowCallbacks Callbacks() {
  SNativeWindowCallbacks c;
  c.OnMouse = [](SNativeWindow* w, SNativeMouseParam* p) {
    if (p->kind == 15) {
      Seen(w)->setCursor.push_back(*p);
      return 1;
    }
    Seen(w)->mouse.push_back(*p);
    if (Seen(w)->throwOnMouse) throw std::runtime_error("owner failed");
    if (Seen(w)->deleteOnMouse) NativeWindowDelete(w);
    return 1;
  };
  c.OnClose = [](SNativeWindow* w, SNativeCloseParam* p) {
    if (p->kind != SNativeCloseParam::kDestroyed) return;
    SSeen* seen = Seen(w);
    ++seen->closeKind2;
    if (seen->deleteOnDestroy) NativeWindowDelete(w);
  };
  c.OnDrop = [](SNativeWindow* w, SNativeDropParam* p) {
    Seen(w)->drops.push_back(*p);
    NativeParamSetChosenEffect(p, Seen(w)->dropChoice);
  };
  c.OnHitTest = [](SNativeWindow* w, SNativeHitTestParam* p) { p->code = Seen(w)->hitAnswer; };
  c.OnMoveSize = [](SNativeWindow* w, SNativeMoveSizeParam* p) {
    SSeen* seen = Seen(w);
    seen->moveSize.push_back(*p);
    if (p->kind == SNativeMoveSizeParam::kMoving && seen->rewrite.right > seen->rewrite.left) {
      p->rect = seen->rewrite;
      p->changed = 1;
    }
  };
  c.OnPaint = [](SNativeWindow* w, SNativePaintParam* p) {
    Seen(w)->paints.push_back(p->paintRect);
    if (!Seen(w)->present) return;
    QVRgn region(SRect{0, 0, 640, 480});
    region.Subtract(Seen(w)->clipCut);
    QVClipRgn clip(p, Seen(w)->clipCut.IsEmpty() ? nullptr : &region);
    NativeWindowDrawOffscreen(p, 0, 0, *Seen(w)->present, 0, 0, 640, 480);
  };
  return c;
}

class NativeWindowTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_backEnd = InstallHeadlessBackEnd();
    InitializeNativeWindowing();
  }
  void TearDown() override {
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }
  SNativeWindow* Make(SSeen& seen, uint32_t level = 1, uint32_t flags = 0) {
    SNativeWindow* w = NativeWindowCreate(Callbacks(), level, flags, 1, 0, nullptr, &seen);
    NativeWindowShow(w, 1);
    return w;
  }
  static void Drain() { QVNativeApplication::DrainMessages(); }

  QVHeadlessBackEnd* m_backEnd = nullptr;
};

TEST_F(NativeWindowTest, PointerGivesEnterMoveClicksDoubleClickWheelAndLeave) {
  SSeen seen;
  SNativeWindow* w = Make(seen);  // frame (50, 50)-(690, 530)
  m_backEnd->MovePointer(60, 70);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  m_backEnd->AdvanceClock(100);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  m_backEnd->PressButton(4);
  m_backEnd->MovePointer(10, 10);
  Drain();
  std::vector<int32_t> kinds;
  for (const auto& p : seen.mouse) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{2, 1, 4, 6, 5, 6, 13, 3}));
  EXPECT_EQ(seen.mouse[0].x, 10);
  EXPECT_EQ(seen.mouse[0].y, 20);
  EXPECT_EQ(seen.mouse[2].buttons, 1);
  EXPECT_EQ(seen.mouse[3].buttons, 0);
  EXPECT_EQ(seen.mouse[6].wheel, 120);
  EXPECT_EQ(seen.mouse[6].notches, 1);
  EXPECT_EQ(seen.mouse[1].altitude, 90);
  EXPECT_EQ(seen.mouse[1].pressure, 1.0);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, PressesTooFarApartInTimeAreTwoPlainPresses) {
  SSeen seen;
  SNativeWindow* w = Make(seen);
  m_backEnd->MovePointer(60, 70);
  m_backEnd->PressButton(3);
  m_backEnd->ReleaseButton(3);
  m_backEnd->AdvanceClock(501);
  m_backEnd->PressButton(3);
  Drain();
  std::vector<int32_t> kinds;
  for (const auto& p : seen.mouse) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{2, 1, 7, 9, 7}));
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, CallbackExceptionsAndDeletionInsideACallbackStayInside) {
  SSeen seen;
  seen.throwOnMouse = true;
  SNativeWindow* w = Make(seen);
  m_backEnd->MovePointer(60, 70);
  EXPECT_NO_THROW(Drain());
  EXPECT_EQ(seen.mouse.size(), 2u);
  seen.throwOnMouse = false;
  seen.deleteOnMouse = true;
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_EQ(seen.mouse.size(), 3u);  // the release found no window any more
  EXPECT_EQ(seen.closeKind2, 1);
}

TEST_F(NativeWindowTest, DeleteFromTheDestroyNoticeFreesOnce) {
  SSeen seen;
  seen.deleteOnDestroy = true;
  SNativeWindow* w = Make(seen);
  NativeWindow handle = w->handle;
  NativeWindowClose(w);
  EXPECT_EQ(seen.closeKind2, 1);
  EXPECT_EQ(NativeWindowFromHandle(handle), nullptr);
  EXPECT_EQ(m_backEnd->SurfaceOf(handle), 0u);
}

TEST_F(NativeWindowTest, ExposuresAndInvalidationsMergeIntoOnePaintAfterOtherInput) {
  SSeen seen;
  SNativeWindow* w = Make(seen);
  Drain();
  seen.paints.clear();
  NativeWindowInvalidateRect(w, SRect{10, 10, 20, 20});
  NativeWindowInvalidateRect(w, SRect{100, 5, 110, 15});
  m_backEnd->MovePointer(60, 70);
  Drain();
  ASSERT_EQ(seen.paints.size(), 1u);
  EXPECT_EQ(seen.paints[0], (SRect{10, 5, 110, 20}));
  EXPECT_EQ(seen.mouse.size(), 2u);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, CaptionDragMovesThroughTheLayersLoopAndFollowsARewrittenRectangle) {
  SSeen seen;
  seen.hitAnswer = 2;
  seen.rewrite = SRect{300, 200, 940, 680};
  SNativeWindow* w = Make(seen);
  m_backEnd->MovePointer(100, 60);
  m_backEnd->PressButton(1);
  m_backEnd->MovePointer(130, 90);
  m_backEnd->ReleaseButton(1);
  Drain();
  std::vector<int32_t> kinds;
  for (const auto& p : seen.moveSize) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{5, 1, 6, 2}));
  EXPECT_EQ(seen.moveSize[1].rect, (SRect{80, 80, 720, 560}));  // the proposal before the rewrite
  SRect frame;
  NativeWindowGetFrame(w, frame);
  EXPECT_EQ(frame, seen.rewrite);
  EXPECT_EQ(seen.moveSize[3].x, 300);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, EdgeDragSizesWithTheEdgeAndKeepsTheMinimumTrackSize) {
  SSeen seen;
  seen.hitAnswer = 13;  // bottom-right
  SNativeWindow* w = Make(seen);
  NativeWindowSetMinTrackSize(w, 600, 400);
  m_backEnd->MovePointer(689, 529);
  m_backEnd->PressButton(1);
  m_backEnd->MovePointer(589, 429);
  m_backEnd->ReleaseButton(1);
  Drain();
  ASSERT_GE(seen.moveSize.size(), 3u);
  EXPECT_EQ(seen.moveSize[1].kind, SNativeMoveSizeParam::kSizing);
  EXPECT_EQ(seen.moveSize[1].edge, 8);
  SRect frame;
  NativeWindowGetFrame(w, frame);
  EXPECT_EQ(frame, (SRect{50, 50, 650, 450}));
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, WindowsStackByLevelAndActivationRaisesWithinTheBand) {
  SSeen a, b, c;
  SNativeWindow* top = Make(a, 6);
  SNativeWindow* low1 = Make(b, 1);
  SNativeWindow* low2 = Make(c, 1);
  auto order = [&] { return m_backEnd->StackTopFirst(); };
  EXPECT_EQ(order(), (std::vector<uint64_t>{top->surface, low2->surface, low1->surface}));
  NativeWindowActivate(low1);
  EXPECT_EQ(order(), (std::vector<uint64_t>{top->surface, low1->surface, low2->surface}));
  EXPECT_EQ(m_backEnd->GetFocus(), low1->surface);
  for (SNativeWindow* w : {top, low1, low2}) NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, PresentingCopiesTheOffscreenAndLayeredWindowsPremultiply) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(640, 480, 1);
  {
    QVVOffscreenAccessor access(offscreen.get());
    ASSERT_TRUE(access.BeginAll(1));
    ASSERT_TRUE(access.MoveTo(300, 260));
    access.SetPixel(128, 50, 100, 200);
  }
  SSeen plain, layered;
  plain.present = layered.present = offscreen.get();
  SNativeWindow* p = Make(plain);
  SNativeWindow* l = Make(layered, 1, kWindowFlagLayered);
  Drain();
  auto pixel = [&](SNativeWindow* w) {
    const auto* s = m_backEnd->Find(w->surface);
    const uint8_t* px = &s->pixels[(260 * 640 + 300) * 4];
    return std::vector<int>{px[2], px[1], px[0], px[3]};
  };
  EXPECT_EQ(pixel(p), (std::vector<int>{200, 100, 50, 255}));
  EXPECT_EQ(pixel(l), (std::vector<int>{100, 50, 25, 128}));
  NativeWindowDelete(p);
  NativeWindowDelete(l);
}

TEST_F(NativeWindowTest, RelationsAreCheckedBeforeAnyWindowIsMade) {
  SSeen a, b;
  SNativeWindow* parent = Make(a, 1);
  try {
    NativeWindowCreate(Callbacks(), 2, 0, 1, 0, parent, &b);
    FAIL() << "a level other than the parent's was accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 2);
  }
  SNativeWindow* child = NativeWindowCreate(Callbacks(), 1, 0, 1, 0, parent, &b);
  EXPECT_EQ(NativeWindowGetChild(parent), child);
  NativeWindowDelete(child);
  EXPECT_EQ(NativeWindowGetChild(parent), nullptr);
  NativeWindowDelete(parent);
}

TEST_F(NativeWindowTest, AChildOutlivingItsParentKeepsNoLinkToIt) {
  SSeen a, b;
  SNativeWindow* parent = Make(a, 1);
  SNativeWindow* child = NativeWindowCreate(Callbacks(), 1, 0, 1, 0, parent, &b);
  ASSERT_EQ(child->parent, parent);
  NativeWindowDelete(parent);
  EXPECT_EQ(child->parent, nullptr);
  NativeWindowDelete(child);  // reads no freed record (the sanitizer build checks)
}

TEST_F(NativeWindowTest, DropDispatchConvertsThePointAndAnswersOnlyAnAllowedEffect) {
  SSeen seen;
  SNativeWindow* w = Make(seen);  // frame (50, 50)-(690, 530)
  struct SCase {
    int32_t choice;
    int32_t allowed;
    int32_t effect;
  };
  for (SCase c : {SCase{2, 1, 0}, SCase{2, 3, 2}, SCase{3, 7, 4}, SCase{1, 0xFF, 1}, SCase{9, 7, 0}}) {
    seen.dropChoice = c.choice;
    int32_t effect = -1;
    EXPECT_EQ(NativeWindowDispatchDrop(w, 4, nullptr, kPointerAlt | kPointerShift | kPointerLeft, 70, 90,
                                       effect, c.allowed),
              0);
    EXPECT_EQ(effect, c.effect) << c.choice << " of " << c.allowed;
  }
  ASSERT_EQ(seen.drops.size(), 5u);
  EXPECT_EQ(seen.drops[0].x, 20);
  EXPECT_EQ(seen.drops[0].y, 40);
  EXPECT_EQ(seen.drops[0].modifiers, 3);
  EXPECT_EQ(seen.drops[0].buttons, 1);
  EXPECT_EQ(seen.drops[3].allowedEffects, 7);
  int32_t effect = -1;
  EXPECT_EQ(NativeWindowDispatchDrop(nullptr, 4, nullptr, 0, 0, 0, effect, 7), 1);
  EXPECT_EQ(effect, 0);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, AClipRegionKeepsPresentationOutOfItsHoles) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(640, 480, 1);
  {
    QVVOffscreenAccessor access(offscreen.get());
    ASSERT_TRUE(access.BeginAll(1));
    for (int32_t x : {99, 100, 149, 150})
      if (access.MoveTo(x, 120)) access.SetPixel(255, 10, 20, 30);
  }
  SSeen seen;
  seen.present = offscreen.get();
  seen.clipCut = SRect{100, 100, 150, 200};
  SNativeWindow* w = Make(seen);
  Drain();
  const auto* surface = m_backEnd->Find(w->surface);
  auto red = [&](int32_t x) { return surface->pixels[(120 * 640 + x) * 4 + 2]; };
  EXPECT_EQ(red(99), 30);
  EXPECT_EQ(red(100), 0);
  EXPECT_EQ(red(149), 0);
  EXPECT_EQ(red(150), 30);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, EachMoveAsksForTheCursorWithTheOwnersHitCodeUnlessCaptured) {
  SSeen seen;
  seen.hitAnswer = 11;  // bottom edge
  SNativeWindow* w = Make(seen);
  m_backEnd->MovePointer(60, 70);
  m_backEnd->MovePointer(61, 70);
  Drain();
  ASSERT_EQ(seen.setCursor.size(), 2u);
  EXPECT_EQ(seen.setCursor[1].hitCode, 11);
  EXPECT_EQ(seen.setCursor[1].x, 11);
  EXPECT_EQ(seen.setCursor[1].pressure, 0.0);
  NativeWindowSetCapture(w);
  m_backEnd->MovePointer(62, 70);
  Drain();
  EXPECT_EQ(seen.setCursor.size(), 2u);
  EXPECT_EQ(seen.mouse.back().kind, 1);
  NativeWindowReleaseCapture(w);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, LosingTheCaptureIsTold) {
  SSeen a, b;
  SNativeWindow* first = Make(a);
  SNativeWindow* second = Make(b);
  m_backEnd->MovePointer(100, 150);
  Drain();
  a.mouse.clear();
  NativeWindowSetCapture(first);
  NativeWindowSetCapture(second);  // taken away from the first
  ASSERT_EQ(a.mouse.size(), 1u);
  EXPECT_EQ(a.mouse[0].kind, 14);
  EXPECT_EQ(a.mouse[0].x, 50);
  EXPECT_EQ(a.mouse[0].y, 100);
  EXPECT_EQ(a.mouse[0].hitCode, 15);
  size_t before = b.mouse.size();
  NativeWindowReleaseCapture(first);  // it holds none: nothing
  NativeWindowReleaseCapture(second);
  ASSERT_EQ(b.mouse.size(), before + 1);
  EXPECT_EQ(b.mouse.back().kind, 14);
  EXPECT_EQ(GetCaptureWindowRecord(), nullptr);
  NativeWindowDelete(first);
  NativeWindowDelete(second);
}

TEST_F(NativeWindowTest, BusyCursorNestsAndTheLastEndAsksForTheCursorAgain) {
  SSeen seen;
  SNativeWindow* w = Make(seen);
  QVNativeCursor* cross = QVNativeCursor::CreateSystem(9);
  NativeWindowSetCursor(w, cross);
  m_backEnd->MovePointer(100, 100);
  Drain();
  auto shown = [&] { return m_backEnd->CursorNumber(m_backEnd->Find(w->surface)->cursor); };
  EXPECT_EQ(shown(), 9);
  BeginBusyCursor();
  BeginBusyCursor();
  EXPECT_EQ(shown(), 10);
  size_t asked = seen.setCursor.size();
  m_backEnd->MovePointer(101, 100);  // moves while busy keep the wait cursor and ask nothing
  Drain();
  EXPECT_EQ(seen.setCursor.size(), asked);
  EndBusyCursor();
  EXPECT_EQ(shown(), 10);
  EXPECT_EQ(seen.setCursor.size(), asked);
  EndBusyCursor();
  EXPECT_EQ(shown(), 9);
  ASSERT_EQ(seen.setCursor.size(), asked + 1);
  EXPECT_EQ(seen.setCursor.back().hitCode, 1);
  EXPECT_EQ(seen.setCursor.back().pressure, 1.0);
  EXPECT_EQ(seen.setCursor.back().x, 51);
  NativeWindowDelete(w);
  QVNativeCursor::Delete(cross);
}

TEST_F(NativeWindowTest, BusyCursorFromAnotherThreadChangesTheCursorOnlyOnTheInterfaceThread) {
  SSeen seen;
  SNativeWindow* w = Make(seen);
  m_backEnd->MovePointer(100, 100);
  Drain();
  auto shown = [&] { return m_backEnd->CursorNumber(m_backEnd->Find(w->surface)->cursor); };
  std::thread([] { BeginBusyCursor(); }).join();
  EXPECT_NE(shown(), 10);  // the worker left the cursor alone
  Drain();
  EXPECT_EQ(shown(), 10);
  std::thread([] { EndBusyCursor(); }).join();
  Drain();
  EXPECT_NE(shown(), 10);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, RefreshAsksOnlyWithThePointerInsideTheRectangle) {
  SSeen seen;
  SNativeWindow* w = Make(seen);  // frame (50, 50)-(690, 530)
  m_backEnd->MovePointer(100, 100);
  Drain();
  size_t asked = seen.setCursor.size();
  NativeWindowRefreshCursor(w, SRect{0, 0, 50, 50});  // the pointer is at (50, 50): outside
  EXPECT_EQ(seen.setCursor.size(), asked);
  NativeWindowRefreshCursor(w, SRect{0, 0, 51, 51});
  EXPECT_EQ(seen.setCursor.size(), asked + 1);
  NativeWindowSetCapture(w);
  NativeWindowRefreshCursor(w, SRect{});  // the capture holder is asked wherever the pointer is
  EXPECT_EQ(seen.setCursor.size(), asked + 2);
  NativeWindowReleaseCapture(w);
  NativeWindowDelete(w);
}

TEST_F(NativeWindowTest, CursorsOfTheSystemByNumberAndFromAnOffscreen) {
  EXPECT_EQ(QVNativeCursor::CreateSystem(3), nullptr);
  QVNativeCursor* wait = QVNativeCursor::CreateSystem(10);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(m_backEnd->CursorNumber(QVNativeCursor::GetHandle(wait)), 10);
  uint64_t waitHandle = QVNativeCursor::GetHandle(wait);
  QVNativeCursor::Delete(wait);
  EXPECT_EQ(m_backEnd->CursorNumber(waitHandle), -1);

  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(64, 64, 1);
  {
    QVVOffscreenAccessor access(offscreen.get());
    ASSERT_TRUE(access.BeginAll(1));
    ASSERT_TRUE(access.MoveTo(16, 16));
    access.SetPixel(128, 50, 100, 200);  // blue 50, green 100, red 200 at half alpha
    ASSERT_TRUE(access.MoveTo(17, 16));
    access.SetPixel(0, 50, 100, 200);  // transparent
  }
  // The 64-pixel area is narrowed around its centre to the 32 pixels of a cursor.
  QVNativeCursor* made = QVNativeCursor::CreateFromOffscreen(*offscreen, SRect{0, 0, 64, 64}, 20, 21);
  ASSERT_NE(made, nullptr);
  const auto* image = m_backEnd->CursorImage(QVNativeCursor::GetHandle(made));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->hotX, 4);
  EXPECT_EQ(image->hotY, 5);
  auto at = [&](int x, int y) {
    const uint8_t* p = &image->pixels[(static_cast<size_t>(y) * 32 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{25, 50, 100, 128}));
  EXPECT_EQ(at(1, 0), (std::vector<int>{0, 0, 0, 0}));
  QVNativeCursor::Delete(made);
}

}  // namespace
