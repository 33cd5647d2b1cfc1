#include <gtest/gtest.h>

#include <vector>

#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/NativeWindowMoveLoop.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/tests/HeadlessBackEndSupport.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kIdentifier(u"742DEA58-ED6B-4402-BC11-20DFC6D08040");

struct SNotice {
  int32_t kind, a, b;
  bool operator==(const SNotice&) const = default;
};

// What the application and the windows were told.
struct SSeen {
  std::vector<SNotice> states;
  std::vector<SNativeSysCommandParam> commands;
  std::vector<SNativeMoveSizeParam> sizes;
  std::vector<SNativeMoveSizeParam> loop;  // entering, moving, sizing and leaving
  int32_t refuseKind = 0;                  // the system command the window refuses
  int closes = 0;
};
SSeen g_seen;

QVNativeApplicationCallbacks ApplicationCallbacks() {
  QVNativeApplicationCallbacks c;
  c.applicationState = [](QVNativeApplication*, SNativeStateRecord* r) {
    g_seen.states.push_back({r->kind, r->a, r->b});
  };
  return c;
}

SNativeWindowCallbacks WindowCallbacks() {
  SNativeWindowCallbacks c;
  c.OnSysCommand = [](SNativeWindow*, SNativeSysCommandParam* p) {
    g_seen.commands.push_back(*p);
    if (p->kind == g_seen.refuseKind) p->refuse = 1;
  };
  c.OnMoveSize = [](SNativeWindow*, SNativeMoveSizeParam* p) {
    if (p->kind == SNativeMoveSizeParam::kSized) g_seen.sizes.push_back(*p);
    if (p->kind != SNativeMoveSizeParam::kSized && p->kind != SNativeMoveSizeParam::kMoved)
      g_seen.loop.push_back(*p);
  };
  c.OnClose = [](SNativeWindow*, SNativeCloseParam* p) {
    if (p->kind == SNativeCloseParam::kRequested) ++g_seen.closes;
  };
  return c;
}

class NativeApplicationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = SSeen();
    m_backEnd = InstallHeadlessBackEnd();
    InitializeNativeWindowing();
    m_application = QVNativeApplication::Create(ApplicationCallbacks(), kIdentifier, 1, nullptr);
    ASSERT_NE(m_application, nullptr);
  }
  void TearDown() override {
    QVNativeApplication::DrainMessages();
    QVNativeApplication::Destroy(m_application);
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
  }
  SNativeWindow* Make(uint32_t type, uint32_t flags = 0) {
    SNativeWindow* w = NativeWindowCreate(WindowCallbacks(), 1, flags, type, 0, nullptr, nullptr);
    NativeWindowShow(w, 1);
    QVNativeApplication::DrainMessages();
    return w;
  }
  SRect Frame(SNativeWindow* w) {
    SRect frame;
    NativeWindowGetFrame(w, frame);
    return frame;
  }

  QVHeadlessBackEnd* m_backEnd = nullptr;
  QVNativeApplication* m_application = nullptr;
};

TEST_F(NativeApplicationWindowTest, ActivationNoticesFollowTheFocusInAndOutOfTheProgram) {
  SNativeWindow* application = Make(kWindowTypeApplication);
  SNativeWindow* other = Make(1);
  EXPECT_EQ(g_seen.states, (std::vector<SNotice>{{2, 0, 1}}));  // shown while inactive
  NativeWindowActivate(application);
  QVNativeApplication::DrainMessages();
  NativeWindowActivate(other);  // a move between two windows of ours tells nothing
  QVNativeApplication::DrainMessages();
  m_backEnd->FocusOtherProgram();
  QVNativeApplication::DrainMessages();
  NativeWindowShow(application, 0);
  QVNativeApplication::DrainMessages();
  EXPECT_EQ(g_seen.states, (std::vector<SNotice>{{2, 0, 1}, {1, 1, 1}, {1, 0, 1}, {2, 0, 0}}));
  NativeWindowDelete(other);
  NativeWindowDelete(application);
}

TEST_F(NativeApplicationWindowTest, MaximiseCoversTheWorkAreaOfItsScreenAndRestoreReturns) {
  m_backEnd->SetMonitors({{SRect{0, 0, 1920, 1080}, SRect{0, 0, 1920, 1040}},
                          {SRect{1920, 0, 3200, 1024}, SRect{1920, 30, 3200, 1024}}});
  SNativeWindow* framed = Make(1, kWindowFlagFramed);
  SNativeWindow* frameless = Make(1);
  SRect start{2000, 100, 2400, 400};
  NativeWindowSetFrame(frameless, start);
  NativeWindowSetFrame(framed, start);
  QVNativeApplication::DrainMessages();
  g_seen.sizes.clear();
  NativeWindowMaximize(frameless);
  NativeWindowMaximize(framed);
  QVNativeApplication::DrainMessages();
  EXPECT_TRUE(NativeWindowIsMaximized(frameless));
  EXPECT_EQ(Frame(frameless), (SRect{1920, 30, 3200, 1023}));  // the bottom row stays free
  EXPECT_EQ(Frame(framed), (SRect{1920, 30, 3200, 1024}));
  ASSERT_EQ(g_seen.sizes.size(), 2u);
  EXPECT_EQ(g_seen.sizes[0].showState, 3);
  EXPECT_EQ(g_seen.sizes[0].height, 993);
  SRect restored;
  NativeWindowGetRestoredFrame(frameless, restored);
  EXPECT_EQ(restored, start);
  NativeWindowRestore(frameless);
  QVNativeApplication::DrainMessages();
  EXPECT_FALSE(NativeWindowIsMaximized(frameless));
  EXPECT_EQ(Frame(frameless), start);
  EXPECT_EQ(g_seen.sizes.back().showState, 1);
  NativeWindowDelete(framed);
  NativeWindowDelete(frameless);
}

TEST_F(NativeApplicationWindowTest, MinimisedWindowsComeBackInTheStateTheyLeft) {
  SNativeWindow* w = Make(1);  // frame (50, 50)-(690, 530)
  NativeWindowMaximize(w);
  QVNativeApplication::DrainMessages();
  SRect maximised = Frame(w);
  NativeWindowMinimize(w);
  QVNativeApplication::DrainMessages();
  EXPECT_TRUE(NativeWindowIsMinimized(w));
  EXPECT_TRUE(m_backEnd->Find(w->surface)->minimized);
  EXPECT_EQ(g_seen.sizes.back().showState, 2);
  NativeWindowRestore(w);  // back to the maximised state it came from
  QVNativeApplication::DrainMessages();
  EXPECT_TRUE(NativeWindowIsMaximized(w));
  EXPECT_FALSE(m_backEnd->Find(w->surface)->minimized);
  EXPECT_EQ(Frame(w), maximised);
  NativeWindowRestore(w);
  QVNativeApplication::DrainMessages();
  EXPECT_EQ(Frame(w), (SRect{50, 50, 690, 530}));
  NativeWindowDelete(w);
}

TEST_F(NativeApplicationWindowTest, TheOwnerMayRefuseASystemCommandAndUnknownOnesPassBy) {
  SNativeWindow* w = Make(1);
  g_seen.refuseKind = 1;
  NativeWindowMinimize(w);
  EXPECT_FALSE(NativeWindowIsMinimized(w));
  ASSERT_EQ(g_seen.commands.size(), 1u);
  EXPECT_EQ(g_seen.commands[0].command, 0xF020);
  // A command without a kind (the keyboard menu) reaches no callback.
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, 0xF100, 0});
  EXPECT_EQ(g_seen.commands.size(), 1u);
  NativeWindow handle = w->handle;
  QVNativeWindowTable::Dispatch(
      SNativeMessage{handle, kMessageSysCommand, kSysCommandClose | 3, PackPointerPoints(0, 0, 70, 80)});
  ASSERT_EQ(g_seen.commands.size(), 2u);
  EXPECT_EQ(g_seen.commands[1].kind, 4);
  EXPECT_EQ(g_seen.commands[1].x, 70);
  EXPECT_EQ(g_seen.closes, 1);
  EXPECT_EQ(w->handle, 0u);  // closed: the record stays with its owner
  NativeWindowDelete(w);
}

// Keys typed for the loop of a move or size command, queued before the command arrives.
void TypeKeys(NativeWindow window, std::initializer_list<uint64_t> virtualKeys) {
  for (uint64_t key : virtualKeys) {
    QVNativeWindowTable::Post(SNativeMessage{window, kMessageKeyDown, key, 1});
    QVNativeWindowTable::Post(
        SNativeMessage{window, kMessageKeyUp, key, 1 | kKeyPreviousBit | kKeyTransitionBit});
  }
}

std::vector<int32_t> LoopKinds() {
  std::vector<int32_t> kinds;
  for (const auto& p : g_seen.loop) kinds.push_back(p.kind);
  return kinds;
}

constexpr uint64_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kReturn = 0x0D, kEscape = 0x1B;

TEST_F(NativeApplicationWindowTest, AMoveCommandMovesTheWindowByTheArrowsUntilReturn) {
  SNativeWindow* w = Make(1);
  const SRect start = Frame(w);
  TypeKeys(w->handle, {kRight, kRight, kDown, 'A', kReturn, kLeft});
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, kSysCommandMove, 0});
  const int32_t step = kKeyboardStep;
  EXPECT_EQ(Frame(w),
            (SRect{start.left + 2 * step, start.top + step, start.right + 2 * step, start.bottom + step}));
  ASSERT_EQ(LoopKinds(), (std::vector<int32_t>{5, 1, 1, 1, 6}));
  EXPECT_EQ(g_seen.loop[1].rect, (SRect{start.left + step, start.top, start.right + step, start.bottom}));
  // The arrow after Return is the application's again: it waits in the queue.
  SNativeMessage next;
  ASSERT_TRUE(QVMessageQueue::ForCurrentThread()->Peek(next, {}, false));
  EXPECT_EQ(next.message, kMessageKeyUp);  // Return's release
  NativeWindowDelete(w);
}

TEST_F(NativeApplicationWindowTest, ASizeCommandPicksAnEdgeThenACornerAndEscapePutsTheFrameBack) {
  SNativeWindow* w = Make(1);
  const SRect start = Frame(w);
  const int32_t step = kKeyboardStep;
  TypeKeys(w->handle, {kLeft, kLeft, kUp, kUp, kEscape});
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, kSysCommandSize, 0});
  ASSERT_EQ(LoopKinds(), (std::vector<int32_t>{5, 3, 3, 6}));
  EXPECT_EQ(g_seen.loop[1].edge, 4);  // the left edge
  EXPECT_EQ(g_seen.loop[1].rect, (SRect{start.left - step, start.top, start.right, start.bottom}));
  EXPECT_EQ(g_seen.loop[2].edge, 2);  // the top-left corner
  EXPECT_EQ(g_seen.loop[2].rect, (SRect{start.left - step, start.top - step, start.right, start.bottom}));
  EXPECT_EQ(Frame(w), start);
  NativeWindowDelete(w);
}

TEST_F(NativeApplicationWindowTest, APressEndsTheKeyboardLoopKeepingTheFrame) {
  SNativeWindow* w = Make(1);
  const SRect start = Frame(w);
  TypeKeys(w->handle, {kDown});
  QVNativeWindowTable::Post(SNativeMessage{w->handle, kMessageLeftDown, kPointerLeft, 0});
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, kSysCommandMove, 0});
  EXPECT_EQ(LoopKinds(), (std::vector<int32_t>{5, 1, 6}));
  EXPECT_EQ(Frame(w).top, start.top + kKeyboardStep);
  // Refused by the owner, the command starts no loop.
  g_seen.loop.clear();
  g_seen.refuseKind = 6;
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, kSysCommandSize, 0});
  EXPECT_TRUE(g_seen.loop.empty());
  NativeWindowDelete(w);
}

TEST_F(NativeApplicationWindowTest, TheNearestScreenIsTheOneOverlappedMost) {
  m_backEnd->SetMonitors({{SRect{0, 0, 1920, 1080}, SRect{0, 0, 1920, 1040}},
                          {SRect{1920, 0, 3200, 1024}, SRect{1920, 30, 3200, 1024}}});
  EXPECT_EQ(NearestMonitor(SRect{1800, 0, 2100, 100}).frame.left, 1920);
  EXPECT_EQ(NearestMonitor(SRect{1700, 0, 2000, 100}).frame.left, 0);
  EXPECT_EQ(NearestMonitor(SRect{5000, 10, 5100, 20}).frame.left, 1920);  // off every screen
  EXPECT_EQ(NearestMonitor(SRect{}).frame.left, 0);
}

}  // namespace
