#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "foundation/QVException.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/api/QVProcedureSource.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/posix/QVToolTipControl.h"
#include "platform/tests/HeadlessBackEndSupport.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

// A board library of the test's own: it answers each request with the request reversed and
// remembers what it was asked.
struct SBoardLog {
  int32_t createOk = 1;
  int32_t tellOk = 1;
  std::vector<uint32_t> created;
  int destroyed = 0;
  NativeWindow window = 0;
  BoardRequestFunction callback = nullptr;
};
SBoardLog g_board;

void CreateBoard(int32_t* ok, void*, NativeWindow window, uint32_t id, BoardRequestFunction callback) {
  *ok = g_board.createOk;
  g_board.created.push_back(id);
  g_board.window = window;
  g_board.callback = callback;
}

void TellBoard(int32_t* ok, NativeWindow, int32_t value, char16_t** reply, int32_t* length,
               const char16_t* request) {
  std::u16string text(request);
  text.assign(text.rbegin(), text.rend());
  text += static_cast<char16_t>(u'0' + value);
  *reply = new char16_t[text.size()];
  std::copy(text.begin(), text.end(), *reply);
  *length = static_cast<int32_t>(text.size());
  *ok = g_board.tellOk;
}

void DestroyString(char16_t* reply) {
  ++g_board.destroyed;
  delete[] reply;
}

class QVTestLibrary : public QVProcedureSource {
 public:
  explicit QVTestLibrary(std::map<std::u16string, void*> exports) : m_exports(std::move(exports)) {}
  void* GetProcAddress(const QVString& name) override {
    auto found = m_exports.find(name.ToU16String());
    return found == m_exports.end() ? nullptr : found->second;
  }

 private:
  std::map<std::u16string, void*> m_exports;
};

std::shared_ptr<QVProcedureSource> Library(bool withCreate = true) {
  std::map<std::u16string, void*> exports{{u"TellBoard", reinterpret_cast<void*>(&TellBoard)},
                                          {u"DestroyString", reinterpret_cast<void*>(&DestroyString)}};
  if (withCreate) exports[u"CreateBoard"] = reinterpret_cast<void*>(&CreateBoard);
  return std::make_shared<QVTestLibrary>(exports);
}

struct SSeen {
  std::vector<SNativePaintParam> paints;
  std::vector<std::u16string> boardRequests;
  std::u16string boardReply;
  std::vector<uint64_t> tipsAsked;
  std::u16string tipText;
  QVVOffscreen* present = nullptr;
};

SSeen* Seen(SNativeWindow* w) { return static_cast<SSeen*>(w->ownerObject); }

SNativeWindowCallbacks Callbacks() {
  SNativeWindowCallbacks c;
  c.OnPaint = [](SNativeWindow* w, SNativePaintParam* p) {
    Seen(w)->paints.push_back(*p);
    if (Seen(w)->present) NativeWindowDrawOffscreen(p, 0, 0, *Seen(w)->present, 0, 0, 640, 480);
  };
  c.OnBoardText = [](SNativeWindow* w, SNativeBoardParam* p) {
    Seen(w)->boardRequests.push_back(p->request.ToU16String());
    p->reply = QVString(std::u16string_view(Seen(w)->boardReply));
  };
  c.OnToolTipText = [](SNativeWindow* w, SNativeToolTipParam* p) {
    Seen(w)->tipsAsked.push_back(p->toolId);
    *p->text = QVString(std::u16string_view(Seen(w)->tipText));
  };
  return c;
}

class NativeWindowControlsTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    g_board = SBoardLog();
    m_backEnd = InstallHeadlessBackEnd();
    InitializeNativeWindowing();
    m_window = NativeWindowCreate(Callbacks(), 1, 0, 1, 0, nullptr, &m_seen);
    NativeWindowShow(m_window, 1);
    QVNativeApplication::DrainMessages();
  }
  void TearDown() override {
    NativeWindowDelete(m_window);
    QVNativeApplication::DrainMessages();
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }
  const QVHeadlessBackEnd::SSurface* ControlSurface(uint32_t id) {
    return m_backEnd->Find(m_backEnd->SurfaceOf(NativeWindowGetControl(m_window, id)));
  }

  QVHeadlessBackEnd* m_backEnd = nullptr;
  SSeen m_seen;
  SNativeWindow* m_window = nullptr;
};

TEST_F(NativeWindowControlsTest, IdsTakeTheLowestGap) {
  for (uint32_t expected = 1; expected <= 4; ++expected)
    EXPECT_EQ(NativeWindowCreateBoard(m_window, nullptr), expected);
  NativeWindowRemoveControl(m_window, 3);
  EXPECT_EQ(NativeWindowGetControl(m_window, 3), 0u);
  EXPECT_EQ(NativeWindowCreateBoard(m_window, nullptr), 3u);
  EXPECT_EQ(NativeWindowCreateBoard(m_window, nullptr), 5u);
  EXPECT_EQ(NativeWindowCreateBoard(nullptr, nullptr), 0u);
  EXPECT_EQ(NativeWindowAddToolTip(m_window, SRect{0, 0, 10, 10}), 1u);
  EXPECT_EQ(NativeWindowAddToolTip(m_window, SRect{0, 0, 10, 10}), 2u);
  NativeWindowRemoveToolTip(m_window, 1);
  EXPECT_EQ(NativeWindowAddToolTip(m_window, SRect{0, 0, 10, 10}), 1u);
}

TEST_F(NativeWindowControlsTest, BoardsAreMadeAndAskedThroughTheirLibrary) {
  uint32_t id = NativeWindowCreateBoard(m_window, Library());
  ASSERT_EQ(g_board.created, (std::vector<uint32_t>{id}));
  EXPECT_EQ(g_board.window, m_window->handle);
  QVString reply(u"old");
  NativeWindowTellBoard(m_window, Library(), 7, reply, QVString(u"abc"));
  EXPECT_EQ(reply.ToU16String(), u"cba7");
  EXPECT_EQ(g_board.destroyed, 1);
  NativeWindowTellBoard(m_window, nullptr, 7, reply, QVString(u"xyz"));  // no library: nothing
  EXPECT_EQ(reply.ToU16String(), u"cba7");
  g_board.tellOk = 0;
  try {
    NativeWindowTellBoard(m_window, Library(), 1, reply, QVString(u"q"));
    FAIL() << "a failed request was taken";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_EQ(g_board.destroyed, 2);  // the failed reply is given back too
  EXPECT_EQ(reply.ToU16String(), u"cba7");
}

TEST_F(NativeWindowControlsTest, AFailedBoardKeepsNothing) {
  for (bool withCreate : {false, true}) {
    g_board.createOk = 0;
    try {
      NativeWindowCreateBoard(m_window, Library(withCreate));
      FAIL() << "a failed board was kept";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1);
    }
    EXPECT_TRUE(m_window->controls.empty());
  }
  EXPECT_EQ(g_board.created.size(), 1u);  // only the library with the function was called
}

TEST_F(NativeWindowControlsTest, TheBoardAsksTheWindowBack) {
  NativeWindowCreateBoard(m_window, Library());
  ASSERT_NE(g_board.callback, nullptr);
  m_seen.boardReply = u"answer";
  static std::vector<std::u16string> buffers;
  static std::vector<int32_t> lengths;
  buffers.clear();
  lengths.clear();
  BoardAllocate allocate = [](char16_t** out, int32_t length) {
    lengths.push_back(length);
    buffers.emplace_back(static_cast<size_t>(length) + 1, u'#');
    *out = buffers.back().data();
  };
  char16_t* out = nullptr;
  const char16_t request[] = u"question";
  g_board.callback(m_window->handle, 3, &out, request, 8, allocate);
  ASSERT_EQ(m_seen.boardRequests, (std::vector<std::u16string>{u"question"}));
  ASSERT_EQ(lengths, (std::vector<int32_t>{6}));
  EXPECT_EQ(std::u16string(out, 7), u"answer#");  // no terminator is written
  m_seen.boardReply.clear();
  g_board.callback(m_window->handle, 3, &out, request, 8, allocate);
  EXPECT_EQ(lengths.back(), 0);                        // an empty reply still gets its empty buffer
  g_board.callback(0, 3, &out, request, 8, allocate);  // no window: nothing
  EXPECT_EQ(m_seen.boardRequests.size(), 2u);
}

TEST_F(NativeWindowControlsTest, EnablingFollowsTheControlsDisabledFlag) {
  uint32_t board = NativeWindowCreateBoard(m_window, Library());
  uint32_t plain = NativeWindowCreateBoard(m_window, nullptr);
  auto enabled = [&](uint32_t id) { return ControlSurface(id)->enabled; };
  NativeWindowSetControlsDisabled(m_window, 1);
  EXPECT_FALSE(enabled(board));
  EXPECT_TRUE(enabled(plain));  // plain controls keep their state
  NativeWindowEnableControl(m_window, board, 0);
  NativeWindowEnableControl(m_window, board, 1);  // stored only while all are disabled
  EXPECT_FALSE(enabled(board));
  NativeWindowSetControlsDisabled(m_window, 0);
  EXPECT_TRUE(enabled(board));
  NativeWindowEnableControl(m_window, board, 0);
  EXPECT_FALSE(enabled(board));
  NativeWindowSetControlsDisabled(m_window, 1);
  NativeWindowSetControlsDisabled(m_window, 0);
  EXPECT_FALSE(enabled(board));  // its own state holds
}

TEST_F(NativeWindowControlsTest, DisablingTheBoardsMovesTheFocusToTheApplicationWindow) {
  SSeen seen;
  SNativeWindow* application =
      NativeWindowCreate(Callbacks(), 1, 0, kWindowTypeApplication, 0, nullptr, &seen);
  NativeWindowShow(application, 1);
  uint32_t board = NativeWindowCreateBoard(m_window, Library());
  m_backEnd->SetInputFocus(m_backEnd->SurfaceOf(NativeWindowGetControl(m_window, board)));
  NativeWindowSetControlsDisabled(m_window, 1);
  EXPECT_EQ(m_backEnd->GetFocus(), application->surface);
  NativeWindowDelete(application);
}

TEST_F(NativeWindowControlsTest, AControlWhoseWindowIsGoneStaysListed) {
  uint32_t id = NativeWindowCreateBoard(m_window, nullptr);
  QVNativeWindowTable::Unregister(m_window->controls.at(id).handle);
  NativeWindowRemoveControl(m_window, id);
  EXPECT_EQ(m_window->controls.count(id), 1u);
}

TEST_F(NativeWindowControlsTest, VisibleControlsAreClippedOutFromTheSecondPaintOn) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(640, 480, 1);
  {
    QVVOffscreenAccessor access(offscreen.get());
    ASSERT_TRUE(access.BeginAll(1));
    for (int32_t x : {15, 115})
      if (access.MoveTo(x, 15)) access.SetPixel(255, 10, 20, 30);
  }
  uint32_t shown = NativeWindowCreateBoard(m_window, nullptr);
  uint32_t hidden = NativeWindowCreateBoard(m_window, nullptr);
  NativeWindowMoveControl(m_window, shown, SRect{10, 10, 20, 20});
  NativeWindowMoveControl(m_window, hidden, SRect{110, 10, 120, 20});
  NativeWindowShowControl(m_window, shown, 1);
  m_seen.present = offscreen.get();
  // The window was painted at its first show, without anything to present.
  m_window->paintedOnce = 0;
  auto red = [&](int32_t x) { return m_backEnd->Find(m_window->surface)->pixels[(15 * 640 + x) * 4 + 2]; };
  NativeWindowInvalidateRect(m_window, SRect{0, 0, 640, 480});
  NativeWindowUpdate(m_window);
  EXPECT_EQ(red(15), 30);  // the first paint covers the controls too
  EXPECT_EQ(red(115), 30);
  m_seen.present = nullptr;
  offscreen->SetupFourChannel(640, 480, 1);  // all transparent black now
  m_seen.present = offscreen.get();
  NativeWindowInvalidateRect(m_window, SRect{0, 0, 640, 480});
  NativeWindowUpdate(m_window);
  EXPECT_EQ(red(15), 30);  // the shown control's area was left alone
  EXPECT_EQ(red(115), 0);  // the hidden one's was painted over
}

TEST_F(NativeWindowControlsTest, AControlPaintsThroughTheWindowWithItsId) {
  uint32_t id = NativeWindowCreateBoard(m_window, nullptr);
  NativeWindowMoveControl(m_window, id, SRect{10, 10, 40, 30});
  NativeWindowShowControl(m_window, id, 1);
  m_seen.paints.clear();
  QVNativeApplication::DrainMessages();
  ASSERT_FALSE(m_seen.paints.empty());
  const SNativePaintParam& paint = m_seen.paints.back();
  EXPECT_EQ(paint.kind, 2);
  EXPECT_EQ(paint.controlId, static_cast<int32_t>(id));
  EXPECT_EQ(paint.window, m_window);
  EXPECT_EQ(paint.paintRect, (SRect{0, 0, 30, 20}));
}

TEST_F(NativeWindowControlsTest, TipTextsAreAskedOnceAndShownUpTo1023Units) {
  uint32_t tool = NativeWindowAddToolTip(m_window, SRect{0, 0, 50, 50});
  m_seen.tipText = u"Pen";
  QVString text;
  EXPECT_TRUE(NativeWindowGetToolTipText(m_window, tool, 3.5, 4, text));
  EXPECT_EQ(text.ToU16String(), u"Pen");
  m_seen.tipText = u"Eraser";
  EXPECT_TRUE(NativeWindowGetToolTipText(m_window, tool, 3.5, 4, text));
  EXPECT_EQ(text.ToU16String(), u"Pen");  // kept from the first time
  EXPECT_EQ(m_seen.tipsAsked.size(), 1u);
  EXPECT_FALSE(NativeWindowGetToolTipText(m_window, 99, 0, 0, text));
  for (size_t length : {1023u, 1024u, 0u}) {
    uint32_t id = NativeWindowAddToolTip(m_window, SRect{0, 0, 5, 5});
    m_seen.tipText.assign(length, u'x');
    EXPECT_EQ(NativeWindowGetToolTipText(m_window, id, 0, 0, text), length == 1023) << length;
    NativeWindowRemoveToolTip(m_window, id);
  }
  NativeWindowRemoveAllToolTips(m_window);
  EXPECT_FALSE(NativeWindowGetToolTipText(m_window, tool, 0, 0, text));
}

// The tip appears once the pointer has rested in a tool: the loop is served until it does.
class ToolTipShowTest : public NativeWindowControlsTest {
 protected:
  void SetUp() override {
    NativeWindowControlsTest::SetUp();
    NativeWindowSetFrame(m_window, SRect{100, 200, 500, 500});
    m_tool = NativeWindowAddToolTip(m_window, SRect{10, 10, 110, 60});
    m_seen.tipText = u"Pen";
    m_backEnd->MovePointer(0, 0);
    QVNativeApplication::DrainMessages();
  }
  bool ServeUntilTipIs(bool visible) {
    auto deadline = std::chrono::steady_clock::now() + 10 * QVToolTipControl::kShownTime;
    while (m_backEnd->ToolTip().visible != visible && std::chrono::steady_clock::now() < deadline) {
      QVNativeApplication::DrainMessages();
      usleep(5000);
    }
    return m_backEnd->ToolTip().visible == visible;
  }
  uint32_t m_tool = 0;
};

TEST_F(ToolTipShowTest, RestingInAToolShowsItsTextBelowThePointer) {
  m_backEnd->MovePointer(140, 230);  // client (40, 30)
  ASSERT_TRUE(ServeUntilTipIs(true));
  const auto& tip = m_backEnd->ToolTip();
  EXPECT_EQ(tip.text.ToU16String(), u"Pen");
  const int32_t width = 3 * QVHeadlessBackEnd::kTipAdvance + 2 * QVHeadlessBackEnd::kTipMargin;
  const int32_t top = 230 + m_backEnd->GetCursorSize();
  EXPECT_EQ(tip.frame, (SRect{140, top, 140 + width, top + QVHeadlessBackEnd::kTipLineHeight + 6}));
  EXPECT_EQ(m_seen.tipsAsked, (std::vector<uint64_t>{m_tool}));
  // Moving inside the tool keeps it; leaving the tool takes it away.
  m_backEnd->MovePointer(150, 235);
  QVNativeApplication::DrainMessages();
  EXPECT_TRUE(m_backEnd->ToolTip().visible);
  m_backEnd->MovePointer(300, 400);
  QVNativeApplication::DrainMessages();
  EXPECT_FALSE(m_backEnd->ToolTip().visible);
}

TEST_F(ToolTipShowTest, APressTakesTheTipAwayUntilThePointerReachesAnotherTool) {
  uint32_t second = NativeWindowAddToolTip(m_window, SRect{200, 10, 300, 60});
  m_backEnd->MovePointer(140, 230);
  ASSERT_TRUE(ServeUntilTipIs(true));
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  QVNativeApplication::DrainMessages();
  EXPECT_FALSE(m_backEnd->ToolTip().visible);
  m_backEnd->MovePointer(141, 231);
  // Nothing arms again inside the same tool: a later tip can only come from the second one.
  m_seen.tipText = u"Eraser";
  m_backEnd->MovePointer(340, 230);
  ASSERT_TRUE(ServeUntilTipIs(true));
  EXPECT_EQ(m_backEnd->ToolTip().text.ToU16String(), u"Eraser");
  EXPECT_EQ(m_seen.tipsAsked, (std::vector<uint64_t>{m_tool, second}));
}

TEST_F(ToolTipShowTest, ATipNearTheScreenEdgeMovesInsideIt) {
  NativeWindowSetFrame(m_window, SRect{1800, 1000, 1920, 1080});
  m_backEnd->MovePointer(1900, 1040);  // client (100, 40), bottom right of the 1920 x 1080 screen
  ASSERT_TRUE(ServeUntilTipIs(true));
  const SRect frame = m_backEnd->ToolTip().frame;
  EXPECT_EQ(frame.right, 1920);
  EXPECT_EQ(frame.bottom, 1080);
  EXPECT_EQ(frame.right - frame.left, 3 * QVHeadlessBackEnd::kTipAdvance + 2 * QVHeadlessBackEnd::kTipMargin);
}

TEST_F(ToolTipShowTest, RemovingTheToolOrAnEmptyTextShowsNothing) {
  m_backEnd->MovePointer(140, 230);
  ASSERT_TRUE(ServeUntilTipIs(true));
  NativeWindowRemoveToolTip(m_window, m_tool);
  EXPECT_FALSE(m_backEnd->ToolTip().visible);

  uint32_t empty = NativeWindowAddToolTip(m_window, SRect{200, 10, 300, 60});
  m_seen.tipText.clear();
  m_backEnd->MovePointer(340, 230);
  auto until = std::chrono::steady_clock::now() + 3 * QVToolTipControl::kInitialDelay;
  while (m_seen.tipsAsked.size() < 2 && std::chrono::steady_clock::now() < until) {
    QVNativeApplication::DrainMessages();
    usleep(5000);
  }
  ASSERT_EQ(m_seen.tipsAsked.back(), empty);
  EXPECT_FALSE(m_backEnd->ToolTip().visible);
}

}  // namespace
