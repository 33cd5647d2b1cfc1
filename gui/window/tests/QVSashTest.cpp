// The root view of a window over the in-memory back end: which view each pointer, drop,
// gesture, key, timer and tool-tip event reaches, and what the root keeps meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "foundation/services/KeyCodeTable.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/window/QVSash.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowRecords.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

struct SLogEntry {
  SLogEntry(std::string name, int32_t eventId, SPointD where = {}, int32_t triggeredBy = 0)
      : view(std::move(name)), id(eventId), at(where), trigger(triggeredBy) {}
  std::string view;
  int32_t id = 0;
  SPointD at;
  int32_t trigger = 0;
  bool operator==(const SLogEntry& other) const {
    return view == other.view && id == other.id && at == other.at && trigger == other.trigger;
  }
};

void PrintTo(const SLogEntry& entry, std::ostream* out) {
  *out << entry.view << ":" << entry.id << "@(" << entry.at.x << "," << entry.at.y << ")<" << entry.trigger;
}

using Log = std::vector<SLogEntry>;

// A view that writes down every pointer, drop, gesture, key and timer event it receives.
class LogView : public QVView {
 public:
  LogView(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

  void OnMouseEvent(QVEvent& event) override {
    const QVMouseEventParameter mouse(event);
    m_log.push_back({m_name, mouse.GetEventID(), mouse.GetViewPosition(), mouse.GetSourceEventID()});
    if (captureOnPress && MouseLeftDownEvent == mouse.GetEventID()) SetCapture();
  }
  void OnDropTargetEvent(QVEvent& event) override {
    QVDropTargetEventParameter drop(event);
    if (DropTargetQueryEvent != drop.GetEventID())
      m_log.push_back({m_name, drop.GetEventID(), drop.GetViewPosition()});
    drop.SetEffect(dropEffect);
    drop.WriteToEvent(event);
  }
  int32_t OnGestureEvent(QVEvent& event) override {
    const QVGestureEventParameter gesture(event);
    m_log.push_back({m_name, gesture.GetEventID(), gesture.GetStartViewPosition()});
    return 1;
  }
  void OnKeyboardEvent(QVEvent& event) override {
    const QVKeyboardEventParameter key(event);
    m_log.push_back({m_name, key.GetEventID(), {}, static_cast<int32_t>(key.GetKeyCode())});
  }
  void OnInputMethodEvent(QVEvent& event) override { m_log.push_back({m_name, event.GetEventID()}); }
  uint32_t OnEventDispatch(QVEvent& event) override {
    if (KeyNavigationArrived == event.GetEventID()) m_log.push_back({m_name, event.GetEventID()});
    return QVView::OnEventDispatch(event);
  }
  void FocusIfAcceptsKeys() override {
    m_log.push_back({m_name, -1});
    QVView::FocusIfAcceptsKeys();
  }
  int32_t FilterKey(const QVEvent&) override { return keepsKeys ? 0 : 1; }
  void OnTimerEvent(QVEvent& event) override {
    const QVTimerEventParameter tick(event);
    m_log.push_back({m_name,
                     static_cast<int32_t>(tick.GetTimerID()),
                     {static_cast<double>(tick.GetCurrentTime().GetMilliseconds()), 0.0}});
    if (onTimer) onTimer(tick);
  }

  bool captureOnPress = false;
  bool keepsKeys = false;
  int32_t dropEffect = 0;
  std::function<void(const QVTimerEventParameter&)> onTimer;

 private:
  std::string m_name;
  Log& m_log;
};

class QVSashTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QVTimeSecond::SetClock([this] { return m_now * 1000000; });
  }
  void TearDown() override {
    QVTimeSecond::SetClock(nullptr);
    SetKeyCharacterProbe(nullptr);
    m_window.reset();
    WindowTest::TearDown();
  }

  // A shown window without decoration: its client view fills the root.
  void Open(uint32_t behaviour = 0) {
    m_window = QVWindow::Create({1, QVWindow::kStyleNativeFrame, 1, behaviour});
    m_window->SetFrame(SRect{100, 100, 500, 400});
    m_window->SetVisible(true);
    Drain();
    m_root = m_window->GetRootView();
  }
  std::shared_ptr<LogView> Add(const std::string& name, const SRect& frame, uint32_t mouseMask = 3,
                               const QVView::Pointer& parent = nullptr) {
    auto view = QVView::MakeShared<LogView>(name, m_log);
    view->SetStyleA(mouseMask);
    (parent ? parent : m_window->GetClientView())->AddChild(view);
    view->Move(frame);
    return view;
  }
  void Mouse(const QVNamedIdentifier& id, double x, double y) {
    QVMouseEventParameter mouse(id.GetID());
    mouse.SetWindowPosition(SPointD{x, y});
    mouse.SetSmoothedPosition(SPointD{x, y});
    QVEvent event;
    mouse.WriteToEvent(event);
    m_root->DispatchEvent(event);
  }
  int32_t Drop(const QVNamedIdentifier& id, double x, double y, int32_t delivered = 3) {
    QVDropTargetEventParameter drop(id.GetID());
    drop.SetWindowPosition(SPointD{x, y});
    drop.SetEffect(delivered);
    QVEvent event;
    drop.WriteToEvent(event);
    m_root->DispatchEvent(event);
    return QVDropTargetEventParameter(event).GetEffect();
  }
  void Gesture(const QVNamedIdentifier& id, double x, double y) {
    QVGestureEventParameter gesture(id.GetID());
    gesture.SetStartPosition(SPointD{x, y});
    gesture.SetCurrentPosition(SPointD{x, y});
    QVEvent event;
    gesture.WriteToEvent(event);
    m_root->DispatchEvent(event);
  }
  void Key(const QVNamedIdentifier& id, uint32_t code, uint32_t modifiers = 0, int32_t repeat = 1) {
    QVKeyboardEventParameter key(id.GetID());
    key.SetKeyCode(code);
    key.SetModifierKeys(modifiers);
    key.SetRepeat(repeat);
    QVEvent event;
    key.WriteToEvent(event);
    m_root->DispatchEvent(event);
  }
  void Tick() {
    QVEvent event;
    QVTimerEventParameter().WriteToEvent(event);
    m_root->DispatchEvent(event);
  }
  Log Only(const std::vector<int32_t>& ids) const {
    Log out;
    for (const SLogEntry& entry : m_log)
      if (std::find(ids.begin(), ids.end(), entry.id) != ids.end()) out.push_back(entry);
    return out;
  }

  int64_t m_now = 10000;
  QVWindow::Pointer m_window;
  std::shared_ptr<QVSash> m_root;
  Log m_log;
};

constexpr uint32_t kMove = 1, kButtons = 2, kWheel = 4, kContextMenu = 8;

// ---- Pointer routing ----

TEST_F(QVSashTest, EnterAndLeaveCarryTheirTriggerOverNestedViews) {
  Open();
  const auto outer = Add("outer", SRect{0, 0, 200, 200});
  Add("inner", SRect{50, 50, 100, 100}, 3, outer);
  const int32_t move = MouseMoveEvent.GetID(), enter = MouseEnterEvent.GetID(),
                leave = MouseLeaveEvent.GetID();
  Mouse(MouseMoveEvent, 10, 10);
  Mouse(MouseMoveEvent, 60, 70);
  Mouse(MouseMoveEvent, 150, 150);
  Mouse(MouseLeaveEvent, 150, 150);
  const Log expected{
      {"outer", enter, {10, 10}, move},   {"outer", move, {10, 10}, 0},   {"outer", leave, {60, 70}, move},
      {"inner", enter, {10, 20}, move},   {"inner", move, {10, 20}, 0},   {"inner", leave, {100, 100}, move},
      {"outer", enter, {150, 150}, move}, {"outer", move, {150, 150}, 0}, {"outer", leave, {150, 150}, leave},
  };
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, AMoveOverAViewThatTakesNoMovesLeavesTheHoverViewAndReachesNobody) {
  Open();
  Add("moving", SRect{0, 0, 100, 100});
  Add("deaf", SRect{100, 0, 200, 100}, kButtons);
  Mouse(MouseMoveEvent, 10, 10);
  m_log.clear();
  Mouse(MouseMoveEvent, 150, 10);
  const Log expected{{"moving", MouseLeaveEvent.GetID(), {150, 10}, MouseMoveEvent.GetID()}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, AWheelClimbsToTheNearestTakingAncestorAndKeepsTheHoverView) {
  Open();
  const auto outer = Add("outer", SRect{0, 0, 200, 200}, kMove | kWheel);
  Add("inner", SRect{50, 50, 100, 100}, kMove, outer);
  Mouse(MouseMoveEvent, 60, 60);
  m_log.clear();
  Mouse(MouseWheelEvent, 61, 62);
  const Log expected{{"outer", MouseWheelEvent.GetID(), {61, 62}, 0}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, APressingViewKeepsEveryMoveAfterwardsInItsOwnCoordinates) {
  Open();
  const auto b = Add("b", SRect{50, 50, 150, 150});
  b->captureOnPress = true;
  Add("other", SRect{200, 0, 300, 100});
  Mouse(MouseMoveEvent, 60, 60);
  Mouse(MouseLeftDownEvent, 60, 60);
  EXPECT_EQ(b, m_root->GetCaptureView());
  m_log.clear();
  Mouse(MouseMoveEvent, 250, 10);
  Mouse(MouseMoveEvent, -20, -30.5);
  const Log expected{{"b", MouseMoveEvent.GetID(), {200, -40}, 0},
                     {"b", MouseMoveEvent.GetID(), {-70, -80.5}, 0}};
  EXPECT_EQ(expected, m_log);
  // Releasing ends the capture without telling the view that let go.
  b->ReleaseCapture();
  Drain();
  EXPECT_EQ(nullptr, m_root->GetCaptureView());
  EXPECT_TRUE(Only({MouseCaptureLostEvent.GetID()}).empty());
}

TEST_F(QVSashTest, AViewTakenOutOfTheWindowKeepsNeitherCaptureNorFocus) {
  Open();
  const auto holder = Add("holder", SRect{0, 0, 100, 100});
  holder->SetKeyAcceptMask(0x20);
  const auto under = Add("under", SRect{100, 0, 200, 100});
  ASSERT_EQ(1, holder->SetFocus());
  ASSERT_EQ(1, holder->SetCapture());
  holder->RemoveFromParent();
  EXPECT_EQ(nullptr, m_root->GetFocusView());
  m_log.clear();
  Mouse(MouseMoveEvent, 150, 10);
  Key(KeyDownEvent, 50);
  Drain();
  EXPECT_EQ(0, m_window->GetCaptureCount());
  const Log expected{{"under", MouseEnterEvent.GetID(), {50, 10}, MouseMoveEvent.GetID()},
                     {"under", MouseMoveEvent.GetID(), {50, 10}, 0}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, ARightClickOnAContextMenuViewGivesPressAndContextMenuOnly) {
  Open();
  Add("menu", SRect{0, 0, 100, 100}, kMove | kButtons | kContextMenu);
  Mouse(MouseRightDownEvent, 10, 10);
  Mouse(MouseRightUpEvent, 10, 10);
  Mouse(MouseRightDoubleClickEvent, 10, 10);
  std::vector<int32_t> ids;
  for (const SLogEntry& entry : m_log) ids.push_back(entry.id);
  EXPECT_EQ((std::vector<int32_t>{MouseEnterEvent.GetID(), ContextMenuPressEvent.GetID(),
                                  ContextMenuEvent.GetID()}),
            ids);
}

TEST_F(QVSashTest, AContextPressEndsTheCaptureOfAContextMenuView) {
  Open();
  const auto menu = Add("menu", SRect{0, 0, 100, 100}, kMove | kButtons | kContextMenu);
  ASSERT_EQ(1, menu->SetCapture());
  EXPECT_EQ(1, menu->SetCapture());  // again: nothing sent
  Mouse(MouseRightDownEvent, 300, 10);
  Drain();
  EXPECT_EQ(nullptr, m_root->GetCaptureView());
  const Log expected{{"menu", ContextMenuPressEvent.GetID(), {300, 10}, 0}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, ACaptureTakenFromAnotherViewTellsThatViewItLostIt) {
  Open();
  const auto first = Add("first", SRect{0, 0, 100, 100});
  const auto second = Add("second", SRect{100, 0, 200, 100});
  ASSERT_EQ(1, first->SetCapture());
  ASSERT_EQ(1, second->SetCapture());
  EXPECT_EQ(second, m_root->GetCaptureView());
  const Log expected{{"first", MouseCaptureLostEvent.GetID(), {0, 0}, 0}};
  EXPECT_EQ(expected, m_log);
  // The window losing the capture tells the holder.
  m_log.clear();
  Mouse(MouseCaptureLostEvent, 5, 5);
  EXPECT_EQ(nullptr, m_root->GetCaptureView());
  EXPECT_EQ((Log{{"second", MouseCaptureLostEvent.GetID(), {-95, 5}, 0}}), m_log);
}

TEST_F(QVSashTest, TwoDragOversGiveOneDragEnterAndARefusingViewGetsNothing) {
  Open();
  const auto taker = Add("taker", SRect{0, 0, 100, 100});
  taker->SetStyleB(1);
  taker->dropEffect = 2;
  const auto refuser = Add("refuser", SRect{100, 0, 200, 100});
  refuser->SetStyleB(1);
  EXPECT_EQ(2, Drop(DragOverEvent, 10, 10));
  EXPECT_EQ(2, Drop(DragOverEvent, 11, 10));
  EXPECT_EQ(3, Drop(DragOverEvent, 150, 10));  // the effect stays as delivered
  const Log expected{{"taker", DragEnterEvent.GetID(), {10, 10}},
                     {"taker", DragOverEvent.GetID(), {10, 10}},
                     {"taker", DragOverEvent.GetID(), {11, 10}},
                     {"taker", DragLeaveEvent.GetID(), {150, 10}}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, TheGestureViewIsFixedByTheFirstPanAndKeptToTheEnd) {
  Open();
  const auto outer = Add("outer", SRect{0, 0, 200, 200});
  outer->SetGestureAcceptMask(1);
  const auto inner = Add("inner", SRect{50, 50, 100, 100}, 3, outer);
  inner->SetGestureAcceptMask(2);
  Gesture(GestureBeginEvent, 60, 60);
  EXPECT_EQ(nullptr, m_root->GetGestureView());
  Gesture(PanBeginEvent, 60, 60);
  EXPECT_EQ(outer, m_root->GetGestureView());
  Gesture(ZoomBeginEvent, 60, 60);  // the pan's view keeps it
  Gesture(GestureEndEvent, 60, 60);
  EXPECT_EQ(nullptr, m_root->GetGestureView());
  const Log expected{{"outer", PanBeginEvent.GetID(), {60, 60}},
                     {"outer", ZoomBeginEvent.GetID(), {60, 60}},
                     {"outer", GestureEndEvent.GetID(), {60, 60}}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, PointerEventsFromTheBackEndAreRoutedThroughTheWindow) {
  Open();
  const auto view = Add("view", SRect{10, 10, 110, 110});
  m_backEnd->MovePointer(150, 150);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  m_backEnd->MovePointer(450, 150);
  Drain();
  const std::vector<int32_t> ids{MouseEnterEvent.GetID(), MouseLeftDownEvent.GetID(),
                                 MouseLeftUpEvent.GetID(), MouseLeaveEvent.GetID()};
  const Log log = Only(ids);
  ASSERT_EQ(4u, log.size());
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], log[i].id);
  EXPECT_EQ((SPointD{40, 40}), log[1].at);
}

// ---- Root delegation ----

TEST_F(QVSashTest, TheRootIsHitInsideItsBoundsOnly) {
  Open();
  const SRect bounds = m_root->GetBounds();
  struct SCase {
    SPoint point;
    int32_t hit;
  } const cases[] = {
      {{0, 0}, 1}, {{bounds.right - 1, bounds.bottom - 1}, 1}, {{bounds.right, 0}, 0}, {{-1, 0}, 0}};
  for (const SCase& c : cases) {
    int32_t area = 7;
    EXPECT_EQ(c.hit, m_root->HitTest(c.point, area)) << c.point.x;
    EXPECT_EQ(0, area);
  }
}

TEST_F(QVSashTest, RootPointsConvertToTheScreenAndBackBeforeAndAfterTheNativeWindow) {
  QVWindow::Pointer hidden = QVWindow::Create({1, QVWindow::kStyleNativeFrame, 1, 0});
  hidden->SetFrame(SRect{30, 40, 230, 240});
  SRect onScreen;
  ASSERT_EQ(1, hidden->GetRootView()->RectToScreen(onScreen, SRect{1, 2, 11, 12}));
  EXPECT_EQ((SRect{31, 42, 41, 52}), onScreen);
  Open();
  SPoint client00;
  ASSERT_EQ(1, m_root->PointToScreen(client00, SPoint{0, 0}));
  SPointD precise;
  ASSERT_EQ(1, m_root->PointToScreenD(precise, SPointD{5.25, 6.5}));
  EXPECT_EQ((SPointD{client00.x + 5.25, client00.y + 6.5}), precise);
  SPointD back;
  ASSERT_EQ(1, m_root->PointFromScreenD(back, precise));
  EXPECT_EQ((SPointD{5.25, 6.5}), back);
  SRect rect;
  ASSERT_EQ(1, m_root->RectFromScreen(rect, SRect{client00.x, client00.y, client00.x + 7, client00.y + 8}));
  EXPECT_EQ((SRect{0, 0, 7, 8}), rect);
}

TEST_F(QVSashTest, InvalidationOutsideTheRootOrInsideAListedRectangleAddsNothing) {
  Open();
  Drain();
  ASSERT_TRUE(m_window->GetInvalidRects().empty());
  m_root->InvalidateRootRect(SRect{1000, 1000, 1100, 1100});
  EXPECT_TRUE(m_window->GetInvalidRects().empty());
  m_root->InvalidateRootRect(SRect{10, 10, 50, 50});
  m_root->InvalidateRootRect(SRect{20, 20, 30, 30});
  EXPECT_EQ((std::vector<SRect>{{10, 10, 50, 50}}), m_window->GetInvalidRects());
  m_root->InvalidateRootRect(SRect{-10, 0, 60, 60});
  EXPECT_EQ((std::vector<SRect>{{0, 0, 60, 60}}), m_window->GetInvalidRects());
}

TEST_F(QVSashTest, ADisabledCommandIsHandledWithoutBeingExecuted) {
  Open();
  std::vector<int32_t> seen;
  m_window->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), [&](QVEvent& event) {
    QVCommandEventParameter query(event);
    seen.push_back(event.GetEventID());
    query.SetEnabled(query.GetCommandID() == 77 ? 1 : 0);
    query.WriteToEvent(event);
    return 1u;
  });
  m_window->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), [&](QVEvent& event) {
    seen.push_back(static_cast<int32_t>(QVCommandEventParameter(event).GetCommandID()));
    return 1u;
  });
  EXPECT_EQ(0u, m_root->PerformCommand(0));
  EXPECT_EQ(1u, m_root->PerformCommand(78));
  EXPECT_EQ((std::vector<int32_t>{CommandQueryEvent.GetID()}), seen);
  EXPECT_EQ(1u, m_root->PerformCommand(77));
  EXPECT_EQ((std::vector<int32_t>{CommandQueryEvent.GetID(), CommandQueryEvent.GetID(), 77}), seen);
}

TEST_F(QVSashTest, WhileAnotherViewHoldsTheCaptureTheFocusIsDrawnAsWithoutTheKeyboard) {
  Open(QVSash::kKeyboardNavigation);
  const auto focus = Add("focus", SRect{0, 0, 50, 50});
  focus->SetKeyAcceptMask(0x3F);
  const auto holder = Add("holder", SRect{50, 0, 100, 50});
  ASSERT_EQ(1, focus->SetFocus());
  auto context = std::make_shared<RecordingGraphicContext>();
  const auto drawState = [&] {
    QVEvent event(DrawEvent.GetID());
    QVDrawEventParameter draw(DrawEvent.GetID());
    draw.SetGraphicContext(context);
    draw.SetUpdateRect(SRect{0, 0, 10, 10});
    draw.SetDrawState(5);
    draw.WriteToEvent(event);
    m_root->OnDraw(event);
    return QVDrawEventParameter(event).GetDrawState();
  };
  EXPECT_EQ(0x105, drawState());
  ASSERT_EQ(1, holder->SetCapture());
  EXPECT_EQ(0x101, drawState());
}

TEST_F(QVSashTest, AfterTheWindowIsGoneEveryRootOperationAnswersNothing) {
  Open();
  const auto view = Add("view", SRect{0, 0, 50, 50});
  view->SetKeyAcceptMask(0x3F);
  m_window->Close();
  Drain();
  m_window.reset();
  ASSERT_EQ(nullptr, m_root->GetWindow());
  SPoint point{3, 4};
  EXPECT_EQ(0, m_root->PointToScreen(point, SPoint{1, 1}));
  EXPECT_EQ((SPoint{3, 4}), point);
  EXPECT_EQ(0, m_root->CaptureMouse(view));
  EXPECT_EQ(0, m_root->SetKeyFocus(view));
  EXPECT_EQ(0, m_root->StartRootTimer(view, 1, QVTimeSecond::FromMilliseconds(10)));
  EXPECT_EQ(0, m_root->AddToolTipRect(view, 1, 0, SRect{0, 0, 10, 10}));
  EXPECT_EQ(0u, m_root->CreateNativeChild(0));
  EXPECT_EQ(0u, m_root->PerformCommand(5));
  EXPECT_EQ(0, m_root->GetRootMousePosition(point));
  EXPECT_EQ((SPoint{-1, -1}), point);
}

TEST_F(QVSashTest, NativeChildIdsStartAtOneAndAFreedIdIsTakenAgain) {
  Open();
  EXPECT_EQ(1u, m_root->CreateNativeChild(0));
  EXPECT_EQ(2u, m_root->CreateNativeChild(0));
  m_root->DestroyNativeChild(1);
  EXPECT_EQ(1u, m_root->CreateNativeChild(0));
  m_root->MoveNativeChild(2, SRect{5, 6, 25, 26});
  EXPECT_EQ((SRect{5, 6, 25, 26}), m_window->GetNativeWindow()->controls.at(2).rect);
}

// A view hosting a board it draws through OpenGL: a red square.
class BoardView : public QVView {
 public:
  BoardView() { SetBoardRequest(2, 0); }
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    if (const auto context = draw.GetGraphicContext()) {
      context->FillRect(10, 10, 30, 30, QVRGBColor::From8(220, 20, 20), QVChannel::From8(255));
      ++draws;
    }
  }
  int draws = 0;
};

TEST_F(QVSashTest, ABoardDrawnThroughOpenGLPaintsItsChildSurfaceOverTheBackground) {
  Open();
  auto view = QVView::MakeShared<BoardView>();
  m_window->AddView(view);
  view->Move(SRect{20, 20, 84, 84});
  const uint32_t board = view->GetBoardID();
  ASSERT_NE(0u, board);
  Legacy::SNativeWindow* native = m_window->GetNativeWindow();
  ASSERT_EQ((SRect{20, 20, 84, 84}), native->controls.at(board).rect);
  Legacy::SNativePaintParam paint;
  paint.kind = 2;
  paint.window = native;
  paint.controlId = static_cast<int32_t>(board);
  paint.paintRect = SRect{0, 0, 64, 64};
  QVWindow::Callbacks().OnPaint(native, &paint);
  ASSERT_EQ(1, view->draws);
  const auto* surface = m_backEnd->Find(native->controls.at(board).surface);
  ASSERT_NE(nullptr, surface);
  const auto rgb = [&](int32_t x, int32_t y) {
    const uint8_t* bgra = &surface->pixels.at((static_cast<size_t>(y) * 64 + x) * 4);
    return std::vector<int>{bgra[2], bgra[1], bgra[0]};
  };
  EXPECT_EQ((std::vector<int>{244, 247, 252}), rgb(5, 5));
  EXPECT_EQ((std::vector<int>{220, 20, 20}), rgb(15, 15));
  EXPECT_EQ((std::vector<int>{244, 247, 252}), rgb(40, 40));
  // Its context lives with the board: taking the view out of the window drops both.
  EXPECT_TRUE(view->GetValueStore().GetValue(kBoardGraphicContextKey.GetID()).HasValue());
  view->RemoveFromParent();
  EXPECT_FALSE(view->GetValueStore().GetValue(kBoardGraphicContextKey.GetID()).HasValue());
  EXPECT_EQ(0u, native->controls.count(board));
}

TEST_F(QVSashTest, APaintForABoardNotDrawnThroughOpenGLDrawsNothing) {
  Open();
  auto view = QVView::MakeShared<BoardView>();
  view->SetBoardRequest(3, 0);
  m_window->AddView(view);
  ASSERT_NE(0u, view->GetBoardID());
  Legacy::SNativePaintParam paint;
  paint.kind = 2;
  paint.window = m_window->GetNativeWindow();
  paint.paintRect = SRect{0, 0, 10, 10};
  for (const uint32_t board : {view->GetBoardID(), 99u}) {
    paint.controlId = static_cast<int32_t>(board);
    QVWindow::Callbacks().OnPaint(paint.window, &paint);
  }
  EXPECT_EQ(0, view->draws);
  EXPECT_FALSE(view->GetValueStore().GetValue(kBoardGraphicContextKey.GetID()).HasValue());
}

// ---- Keys, focus and navigation ----

class QVSashKeyTest : public QVSashTest {
 protected:
  std::shared_ptr<LogView> Focusable(const std::string& name, int32_t column, uint16_t mnemonic = 0) {
    auto view = Add(name, SRect{column * 50, 0, column * 50 + 40, 40});
    // Keys other than Enter, Escape, Tab, Space and the arrows: those stay with the root.
    view->SetKeyAcceptMask(0x20);
    view->SetAccessKey(mnemonic);
    return view;
  }
  // A push button under the client view: its role and its command.
  QVView::Pointer Button(uint32_t role, uint32_t command) {
    auto button = QVView::Create();
    button->GetValueStore().SetUInt(kPushButtonRoleKey.GetID(), static_cast<int32_t>(role));
    button->GetValueStore().SetUInt(kPushButtonCommandKey.GetID(), static_cast<int32_t>(command));
    m_window->GetClientView()->AddChild(button);
    return button;
  }
  void CountCommands() {
    m_window->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), [](QVEvent& event) {
      QVCommandEventParameter query(event);
      query.SetEnabled(1);
      query.WriteToEvent(event);
      return 1u;
    });
    m_window->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), [this](QVEvent& event) {
      m_commands.push_back(static_cast<int32_t>(QVCommandEventParameter(event).GetCommandID()));
      return 1u;
    });
  }
  static char16_t TypesS(uint32_t virtualKey) { return virtualKey == 0x53 ? u's' : 0; }

  std::vector<int32_t> m_commands;
};

TEST_F(QVSashKeyTest, TabAndShiftTabWrapRound) {
  Open(QVSash::kKeyboardNavigation);
  const auto a = Focusable("a", 0);
  Focusable("b", 1);
  const auto c = Focusable("c", 2);
  ASSERT_EQ(1, c->SetFocus());
  Key(KeyDownEvent, kKeyCodeTab);
  EXPECT_EQ(a, m_root->GetFocusView());
  Key(KeyDownEvent, kKeyCodeTab, kModifierShift);
  EXPECT_EQ(c, m_root->GetFocusView());
  EXPECT_EQ(KeyNavigationArrived.GetID(), m_log.back().id);
  EXPECT_EQ("c", m_log.back().view);
}

TEST_F(QVSashKeyTest, ArrowsMoveInsideTheirGroupAndAlongTheTabOrderOutsideIt) {
  Open(QVSash::kKeyboardNavigation);
  const auto a = Focusable("a", 0);
  const auto b = Focusable("b", 1);
  const auto c = Focusable("c", 2);
  const auto d = Focusable("d", 3);
  // b and c form an arrow group while one of them has the focus.
  m_window->GetClientView()->GetEventSender().ConnectEvent(HotKeyEvent.GetID(), [&](QVEvent& event) {
    const auto focus = m_root->GetFocusView();
    if (focus != b && focus != c) return 0u;
    QVHotKeyEventParameter group(HotKeyEvent.GetID());
    group.SetViews(QVViewList{b, c});
    group.WriteToEvent(event);
    return 1u;
  });
  ASSERT_EQ(1, b->SetFocus());
  Key(KeyDownEvent, 122);  // down
  EXPECT_EQ(c, m_root->GetFocusView());
  Key(KeyDownEvent, 122);
  EXPECT_EQ(b, m_root->GetFocusView());
  Key(KeyDownEvent, 121);  // up
  EXPECT_EQ(c, m_root->GetFocusView());
  ASSERT_EQ(1, a->SetFocus());
  Key(KeyDownEvent, kKeyCodeLeft);
  EXPECT_EQ(d, m_root->GetFocusView());
}

TEST_F(QVSashKeyTest, AltSMovesBetweenTwoSViewsAndActivatesASingleOne) {
  Open();
  SetKeyCharacterProbe(TypesS);
  const uint32_t s = VirtualKeyToKeyCode(0x53);
  const auto first = Focusable("first", 0, u's');
  const auto second = Focusable("second", 1, u'S');
  Focusable("other", 2, u'x');
  Key(KeyDownEvent, s, kModifierAlt);
  EXPECT_EQ(first, m_root->GetFocusView());
  Key(KeyDownEvent, s, kModifierAlt);
  EXPECT_EQ(second, m_root->GetFocusView());
  Key(KeyDownEvent, s, kModifierAlt);
  EXPECT_EQ(first, m_root->GetFocusView());
  second->SetAccessKey(u'q');
  m_log.clear();
  Key(KeyDownEvent, s, kModifierAlt);
  EXPECT_EQ((Log{{"first", -1}}), Only({-1}));  // its mnemonic action ran
}

TEST_F(QVSashKeyTest, AFocusViewKeepingTheKeyBlocksMnemonicsAndReceivesIt) {
  Open();
  SetKeyCharacterProbe(TypesS);
  const uint32_t s = VirtualKeyToKeyCode(0x53);
  const auto editor = Focusable("editor", 0);
  editor->keepsKeys = true;
  Focusable("target", 1, u's');
  ASSERT_EQ(1, editor->SetFocus());
  m_log.clear();
  Key(KeyDownEvent, s, kModifierAlt);
  EXPECT_EQ(editor, m_root->GetFocusView());
  EXPECT_EQ((Log{{"editor", KeyDownEvent.GetID(), {}, static_cast<int32_t>(s)}}), m_log);
}

TEST_F(QVSashKeyTest, ReturnWithoutADefaultButtonPerformsOkAndAHiddenOneSwallowsIt) {
  Open(QVSash::kDialogKeys);
  CountCommands();
  Key(KeyDownEvent, kKeyCodeReturn);
  EXPECT_EQ((std::vector<int32_t>{OkCommand.GetID()}), m_commands);
  const auto button = Button(2, 41);
  button->SetShown(0);
  Key(KeyDownEvent, kKeyCodeReturn);
  EXPECT_EQ((std::vector<int32_t>{OkCommand.GetID()}), m_commands);
  button->SetShown(1);
  Key(KeyDownEvent, kKeyCodeReturn);
  EXPECT_EQ((std::vector<int32_t>{OkCommand.GetID(), 41}), m_commands);
}

TEST_F(QVSashKeyTest, AHeldEscapePressesTheCancelButtonOnce) {
  Open(QVSash::kDialogKeys);
  CountCommands();
  Button(3, 42);
  Key(KeyDownEvent, kKeyCodeEscape, 0, 1);
  Key(KeyDownEvent, kKeyCodeEscape, 0, 2);
  Key(KeyDownEvent, kKeyCodeEscape, 0, 2);
  EXPECT_EQ((std::vector<int32_t>{42}), m_commands);
}

TEST_F(QVSashKeyTest, AltF4PressesTheCloseButton) {
  Open();
  CountCommands();
  Button(0, static_cast<uint32_t>(WindowCloseCommand.GetID()));
  Key(KeyDownEvent, 40, kModifierAlt);
  EXPECT_EQ((std::vector<int32_t>{WindowCloseCommand.GetID()}), m_commands);
}

TEST_F(QVSashKeyTest, HidingTheFocusViewMovesTheFocusOnUnlessNoOtherCanTakeIt) {
  Open();
  const auto a = Focusable("a", 0);
  const auto b = Focusable("b", 1);
  ASSERT_EQ(1, a->SetFocus());
  a->SetShown(0);
  EXPECT_EQ(b, m_root->GetFocusView());
  b->SetShown(0);
  EXPECT_EQ(b, m_root->GetFocusView());
}

TEST_F(QVSashKeyTest, WithTheCaptureElsewhereKeysAreDroppedAndRequestsRefused) {
  Open();
  const auto focus = Focusable("focus", 0);
  const auto holder = Add("holder", SRect{100, 100, 200, 200});
  ASSERT_EQ(1, focus->SetFocus());
  m_log.clear();
  Key(KeyDownEvent, 50);
  EXPECT_EQ(1u, m_log.size());
  ASSERT_EQ(1, holder->SetCapture());
  m_log.clear();
  Key(KeyDownEvent, 50);
  Key(KeyUpEvent, 50);
  QVInputMethodEventParameter request(InputMethodEvent5.GetID());
  request.SetAnswer(1);
  QVEvent event;
  request.WriteToEvent(event);
  m_root->DispatchEvent(event);
  EXPECT_EQ(0, QVInputMethodEventParameter(event).GetAnswer());
  EXPECT_TRUE(m_log.empty());
}

TEST_F(QVSashKeyTest, FixedFocusKeepsTheFocusViewButStillAnswersTrue) {
  Open(QVSash::kFixedFocus);
  const auto a = Focusable("a", 0);
  EXPECT_EQ(1, a->SetFocus());
  EXPECT_EQ(nullptr, m_root->GetFocusView());
}

TEST_F(QVSashKeyTest, TheRootRefusesTheKeysItUsesAsShortcuts) {
  Open(QVSash::kDialogKeys | QVSash::kKeyboardNavigation);
  struct SCase {
    uint32_t code;
    uint32_t modifiers;
    int32_t allowed;
  } const cases[] = {{40, kModifierAlt, 0},
                     {40, kModifierAlt | kModifierShift, 1},
                     {kKeyCodeReturn, 0, 0},
                     {kKeyCodeEscape, 0, 0},
                     {kKeyCodeReturn, kModifierCtrl, 1},
                     {kKeyCodeTab, 0, 0},
                     {kKeyCodeTab, kModifierShift, 1},
                     {kKeyCodeLeft, 0, 0},
                     {50, 0, 1}};
  for (const SCase& c : cases) {
    QVKeyboardEventParameter key(KeyDownEvent.GetID());
    key.SetKeyCode(c.code);
    key.SetModifierKeys(c.modifiers);
    QVEvent event;
    key.WriteToEvent(event);
    EXPECT_EQ(c.allowed, m_root->FilterKey(event)) << c.code << " " << c.modifiers;
  }
}

TEST_F(QVSashKeyTest, TheFirstUsableButtonOfARoleWinsElseTheLastOneFound) {
  Open();
  const QVView::Pointer client = m_window->GetClientView();
  const auto hidden = Button(2, 1);
  hidden->SetShown(0);
  const auto later = Button(2, 2);
  later->SetEnabled(0);
  auto container = QVView::Create();
  client->AddChild(container);
  container->SetEnabled(0);
  auto inside = QVView::Create();
  inside->GetValueStore().SetUInt(kPushButtonRoleKey.GetID(), 2);
  container->AddChild(inside);
  EXPECT_EQ(later, QVSash::FindButtonByRole(client, 2));  // the one inside a disabled view is not searched
  const auto usable = Button(2, 3);
  EXPECT_EQ(usable, QVSash::FindButtonByRole(client, 2));
  EXPECT_EQ(nullptr, QVSash::FindButtonByRole(client, 3));
  EXPECT_EQ(usable, QVSash::FindButtonByCommand(m_root, 3));
}

TEST_F(QVSashKeyTest, FindNeighbourViewWrapsAndAnswersNothingForAStranger) {
  const QVView::Pointer a = QVView::Create(), b = QVView::Create(), stranger = QVView::Create();
  const QVViewList list{a, b};
  EXPECT_EQ(a, QVSash::FindNeighbourView(list, nullptr, false));
  EXPECT_EQ(b, QVSash::FindNeighbourView(list, nullptr, true));
  EXPECT_EQ(a, QVSash::FindNeighbourView(list, b, false));
  EXPECT_EQ(b, QVSash::FindNeighbourView(list, a, true));
  EXPECT_EQ(nullptr, QVSash::FindNeighbourView(list, stranger, false));
  EXPECT_EQ(nullptr, QVSash::FindNeighbourView({}, a, false));
  EXPECT_EQ(a, QVSash::FindNeighbourView({a}, a, false));
}

// ---- Timers ----

TEST_F(QVSashTest, ATimerFiresAtTheFirstTickAfterItsPeriodAndThenAFullPeriodLater) {
  Open();
  const auto view = Add("view", SRect{0, 0, 10, 10});
  const int64_t start = m_now;
  ASSERT_EQ(1, view->SetTimer(7, QVTimeSecond::FromMilliseconds(500)));
  EXPECT_TRUE(m_window->IsTimerRunning());
  for (const int64_t at : {1, 499, 530, 1029, 1030, 1529}) {
    m_now = start + at;
    Tick();
  }
  const Log expected{{"view", 7, {static_cast<double>(start + 530), 0}},
                     {"view", 7, {static_cast<double>(start + 1030), 0}}};
  EXPECT_EQ(expected, m_log);
}

TEST_F(QVSashTest, RemovingTheLastTimerStopsTheTickAndANewOneStartsIt) {
  Open();
  const auto view = Add("view", SRect{0, 0, 10, 10});
  ASSERT_EQ(1, view->SetTimer(1, QVTimeSecond::FromMilliseconds(100)));
  ASSERT_EQ(1, view->SetTimer(2, QVTimeSecond::FromMilliseconds(100)));
  view->KillTimer(1);
  EXPECT_TRUE(m_window->IsTimerRunning());
  view->KillTimer(2);
  EXPECT_FALSE(m_window->IsTimerRunning());
  ASSERT_EQ(1, view->SetTimer(3, QVTimeSecond::FromMilliseconds(100)));
  EXPECT_TRUE(m_window->IsTimerRunning());
}

TEST_F(QVSashTest, RenewingKeepsTheOrderAndAHandlerCanStopATimerDueInTheSameTick) {
  Open();
  const auto a = Add("a", SRect{0, 0, 10, 10});
  const auto b = Add("b", SRect{0, 0, 10, 10});
  const auto c = Add("c", SRect{0, 0, 10, 10});
  const int64_t start = m_now;
  ASSERT_EQ(1, a->SetTimer(1, QVTimeSecond::FromMilliseconds(100)));
  ASSERT_EQ(1, b->SetTimer(1, QVTimeSecond::FromMilliseconds(100)));
  ASSERT_EQ(1, c->SetTimer(1, QVTimeSecond::FromMilliseconds(100)));
  m_now = start + 50;
  ASSERT_EQ(1, a->SetTimer(1, QVTimeSecond::FromMilliseconds(60)));  // due at +110, still first
  b->onTimer = [&](const QVTimerEventParameter&) { c->KillTimer(1); };
  m_now = start + 110;
  Tick();
  std::vector<std::string> fired;
  for (const SLogEntry& entry : m_log) fired.push_back(entry.view);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), fired);
}

TEST_F(QVSashTest, TimersOfDestroyedViewsAreDroppedAtTheNextTick) {
  Open();
  auto loose = QVView::MakeShared<LogView>("loose", m_log);
  ASSERT_EQ(1, m_root->StartRootTimer(loose, 9, QVTimeSecond::FromMilliseconds(100)));
  loose.reset();
  EXPECT_EQ(1u, m_root->GetTimerCount());
  m_now += 1;
  Tick();
  EXPECT_EQ(0u, m_root->GetTimerCount());
  EXPECT_FALSE(m_window->IsTimerRunning());
}

// ---- Tool tips ----

TEST_F(QVSashTest, RegisteringATipTwiceLeavesOneRegistrationAndOneTool) {
  Open();
  const auto view = Add("view", SRect{20, 20, 120, 120});
  ASSERT_EQ(1, m_root->AddToolTipRect(view, 1, 0, SRect{0, 0, 50, 50}));
  ASSERT_EQ(1, m_root->AddToolTipRect(view, 1, 0, SRect{0, 0, 60, 60}));
  EXPECT_EQ(1u, m_root->GetToolTipCount());
  ASSERT_EQ(1u, m_window->GetNativeWindow()->toolTips.size());
  EXPECT_EQ((SRect{20, 20, 80, 80}), m_window->GetNativeWindow()->toolTips.begin()->second.rect);
  EXPECT_EQ(0, m_root->AddToolTipRect(view, 0, 3, SRect{200, 200, 300, 300}));
  EXPECT_EQ(1u, m_root->GetToolTipCount());
  // Flag 0 with area 0 takes the whole-view registration, the first that matches.
  m_root->RemoveToolTipRect(view, 0, 0);
  EXPECT_EQ(0u, m_root->GetToolTipCount());
  EXPECT_TRUE(m_window->GetNativeWindow()->toolTips.empty());
}

TEST_F(QVSashTest, ATipRequestReachesTheRegisteringViewAsWholeOrAreaRequest) {
  Open();
  const auto view = Add("view", SRect{20, 20, 120, 120});
  view->SetToolTipText(QVString("whole"));
  ASSERT_EQ(1, view->SetToolTipRegion(4, SRect{50, 50, 90, 90}, QVString("area")));
  auto& tools = m_window->GetNativeWindow()->toolTips;
  ASSERT_EQ(2u, tools.size());
  QVString text;
  for (const auto& [id, tool] : tools) {
    ASSERT_TRUE(Legacy::NativeWindowGetToolTipText(m_window->GetNativeWindow(), id, tool.rect.left + 1.0,
                                                   tool.rect.top + 1.0, text));
    EXPECT_EQ(tool.rect.left == 20 ? QVString("whole") : QVString("area"), text);
  }
}

}  // namespace
}  // namespace Quivane
