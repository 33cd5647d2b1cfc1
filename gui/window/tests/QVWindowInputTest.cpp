// Input a framework window receives from its native window: pointer events left to the pen,
// cursor requests, keys through the keyboard dispatchers, virtual keys, input-method
// requests, gestures and drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "WindowTestFixture.h"
#include "appcore/QVBusyCounter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModalMode.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/TabletInputState.h"
#include "appcore/resources/QVCursor.h"
#include "foundation/services/DataFormatRegistry.h"
#include "gui/transfer/QVDragDrop.h"
#include "gui/transfer/QVFreeFormData.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindowCursorService.h"
#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVDropData.h"
#include "platform/api/QVNativeCursor.h"
#include "platform/headless/QVScriptedDragLoop.h"
#include "platform/posix/KeyStateTable.h"

namespace Quivane {
namespace {

using Legacy::SNativeWindow;

constexpr uint32_t kPlain = QVWindow::kStyleNoEdges;  // no decoration: the client fills the root
constexpr uint32_t kNotActivatable = QVWindow::kBehaviourNotActivatable;

class QVWindowInputTest : public WindowTest {
 protected:
  void TearDown() override {
    ResetTabletInputState();
    WindowTest::TearDown();
  }
  // A shown window of 200 x 200 at (x, 0) with a view at (20, 20)-(120, 120) of its client.
  QVWindow::Pointer WindowWithView(int32_t x, uint32_t behaviour, QVView::Pointer& view) {
    QVWindow::Pointer window = QVWindow::Create({1, kPlain, 1, behaviour});
    window->SetFrame(SRect{x, 0, x + 200, 200});
    window->SetVisible(true);
    view = QVView::Create();
    view->SetStyleA(7);  // moves, buttons and the wheel
    window->AddView(view);
    view->Move(SRect{20, 20, 120, 120});
    Drain();
    return window;
  }
  static void Mouse(QVWindow& window, int32_t kind, int32_t x, int32_t y, int32_t hitCode = 1) {
    Legacy::SNativeMouseParam param;
    param.kind = kind;
    param.x = x;
    param.y = y;
    param.hitCode = hitCode;
    QVWindow::Callbacks().OnMouse(window.GetNativeWindow(), &param);
  }
  static void Activate(QVWindow& window) {
    Legacy::NativeWindowActivate(window.GetNativeWindow());
    Drain();
  }
  static void Key(QVWindow& window, int32_t kind, int32_t code, int32_t repeat = 1) {
    Legacy::SNativeKeyParam param;
    param.kind = kind;
    param.keyCode = code;
    param.repeat = repeat;
    QVWindow::Callbacks().OnKey(window.GetNativeWindow(), &param);
  }
};

// Counts the events of each id a view's event sender hears, leaving them unhandled.
struct EventCounter {
  std::vector<int32_t> ids;
  QVConnection connection;
  void Listen(QVEventSender& sender) {
    connection = sender.ConnectAllEvents([this](QVEvent& event) {
      ids.push_back(event.GetEventID());
      return 0u;
    });
  }
  int32_t Count(const QVNamedIdentifier& id) const {
    return static_cast<int32_t>(std::count(ids.begin(), ids.end(), id.GetID()));
  }
};

// ---- Pointer input and the pen ----

TEST_F(QVWindowInputTest, PenNearAPenViewKeepsTheSystemsLeftButtonAndMovesFromIt) {
  QVView::Pointer penView;
  QVWindow::Pointer window = WindowWithView(0, 0, penView);
  SetViewPenInput(*penView, true);
  EventCounter counter;
  counter.Listen(penView->GetEventSender());
  struct SCase {
    int32_t kind;
    const QVNamedIdentifier* event;
    bool delivered;
  };
  const SCase cases[] = {{1, &MouseMoveEvent, false},     {4, &MouseLeftDownEvent, false},
                         {6, &MouseLeftUpEvent, false},   {5, &MouseLeftDoubleClickEvent, true},
                         {7, &MouseRightDownEvent, true}, {10, &MouseMiddleDownEvent, true},
                         {13, &MouseWheelEvent, true}};
  for (const SCase& c : cases) {
    counter.ids.clear();
    SetPenInProximity(1);
    Mouse(*window, c.kind, 50, 50);
    EXPECT_EQ(c.delivered ? 1 : 0, counter.Count(*c.event)) << "pen near, kind " << c.kind;
    counter.ids.clear();
    SetPenInProximity(0);
    Mouse(*window, c.kind, 50, 50);
    EXPECT_EQ(1, counter.Count(*c.event)) << "pen away, kind " << c.kind;
  }
}

TEST_F(QVWindowInputTest, PenNearAViewWithoutPenInputLeavesItsMouseInput) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  EventCounter counter;
  counter.Listen(view->GetEventSender());
  SetPenInProximity(1);
  Mouse(*window, 4, 50, 50);
  Mouse(*window, 6, 50, 50);
  EXPECT_EQ(1, counter.Count(MouseLeftDownEvent));
  EXPECT_EQ(1, counter.Count(MouseLeftUpEvent));
}

// While the program drags, its pointer belongs to the drag: the system's left button is
// delivered as it comes and pen packets are not.
TEST_F(QVWindowInputTest, DuringTheProgramsOwnDragThePenStandsAside) {
  CreateDataFormatRegistry();
  QVView::Pointer penView;
  QVWindow::Pointer window = WindowWithView(0, 0, penView);
  SetViewPenInput(*penView, true);
  EventCounter counter;
  counter.Listen(penView->GetEventSender());
  SetPenInProximity(1);
  SQVDigitizerPacket tip;
  tip.screenX = 60;
  tip.screenY = 60;
  tip.x = 60.0;
  tip.y = 60.0;
  tip.pressure = 0.5;
  tip.cursorType = 1;
  const SDigitizerPacketQueueExtraParameter smoothed{60.0, 60.0, 0.5};
  const auto systemAndPenDowns = [&] {
    counter.ids.clear();
    Mouse(*window, 4, 50, 50);
    const int32_t system = counter.Count(MouseLeftDownEvent);
    QVWindow::DispatchPenPacket(kPenPacketTipDown, tip, smoothed);
    return std::pair<int32_t, int32_t>{system, counter.Count(MouseLeftDownEvent) - system};
  };
  SDragPointerState held;
  held.buttons = 1;
  SetDragLoop(std::make_shared<QVScriptedDragLoop>(std::vector<QVScriptedDragLoop::SStep>{{held, 0}}));
  std::pair<int32_t, int32_t> duringDrag{-1, -1};
  const QVNamedIdentifier kind(nullptr, nullptr, 0);
  StartDragDrop({std::make_shared<QVFreeFormData>(kind.GetID(), std::make_shared<int>(1))}, 1, [&](QVEvent&) {
    if (duringDrag.first < 0) duringDrag = systemAndPenDowns();
    return 0u;
  });
  EXPECT_EQ((std::pair<int32_t, int32_t>{1, 0}), duringDrag);
  EXPECT_EQ((std::pair<int32_t, int32_t>{0, 1}), systemAndPenDowns());
  SetDragLoop(nullptr);
  DestroyDataFormatRegistry();
}

TEST_F(QVWindowInputTest, UnderTabletPcInputTheFocusFollowsThePointerOntoPenViews) {
  QVView::Pointer first;
  QVWindow::Pointer focused = WindowWithView(0, 0, first);
  QVView::Pointer plain;
  QVWindow::Pointer other = WindowWithView(300, 0, plain);
  auto penView = QVView::Create();
  other->AddView(penView);
  penView->Move(SRect{130, 130, 190, 190});
  SetViewPenInput(*penView, true);
  focused->SetFocus();
  ASSERT_TRUE(Legacy::NativeWindowHasFocus(focused->GetNativeWindow()));

  SetTabletContextKind(kTabletContextWinTab);
  Mouse(*other, 1, 150, 150);
  EXPECT_TRUE(Legacy::NativeWindowHasFocus(focused->GetNativeWindow()));
  SetTabletContextKind(kTabletContextTabletPC);
  Mouse(*other, 1, 50, 50);  // over a view that takes no pen input
  EXPECT_TRUE(Legacy::NativeWindowHasFocus(focused->GetNativeWindow()));
  Mouse(*other, 1, 150, 150);
  EXPECT_TRUE(Legacy::NativeWindowHasFocus(other->GetNativeWindow()));
  EXPECT_EQ(other->GetNativeWindow(), Legacy::GetFocusWindowRecord());
}

TEST_F(QVWindowInputTest, CursorRequestOverTheClientTakesTheCursorOfTheViewUnderThePointer) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  auto cross = std::make_shared<QVCursor>(QVCursor::kCross);
  const Legacy::QVNativeCursor* native = QVWindowCursorService::NativeOf(cross.get());
  ASSERT_NE(nullptr, native);
  ASSERT_NE(0u, Legacy::QVNativeCursor::GetHandle(native));
  view->SetCursor(cross);
  Mouse(*window, 15, 50, 50);
  EXPECT_EQ(cross, window->GetCursor());
  EXPECT_EQ(Legacy::QVNativeCursor::GetHandle(native), window->GetNativeWindow()->cursor);
  // Beside the view, and over an edge without a cursor table, the system's arrow.
  Mouse(*window, 15, 150, 150);
  EXPECT_EQ(0u, window->GetNativeWindow()->cursor);
  Mouse(*window, 15, 50, 50);
  Mouse(*window, 15, 50, 50, 6);
  EXPECT_EQ(nullptr, window->GetCursor());
  EXPECT_EQ(0u, window->GetNativeWindow()->cursor);
}

// ---- Keys and the keyboard dispatchers ----

TEST_F(QVWindowInputTest, WithoutKeyWindowKeysGoToTheDispatchersInsteadOfTheViews) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, kNotActivatable, view);
  ASSERT_EQ(nullptr, QVWindowRegistry::FindKeyWindow(true));
  EventCounter root;
  root.Listen(window->GetRootView()->GetEventSender());
  // No chain: the window delivers its keys itself.
  Key(*window, 1, 65);
  EXPECT_EQ(1, root.Count(KeyDownEvent));

  QVKeyboardDispatcher dispatcher(0, 1, 0);
  std::vector<int32_t> heard;
  auto connection = dispatcher.Connect(KeyDownEvent.GetID(), [&](QVEvent& event) {
    heard.push_back(static_cast<int32_t>(QVKeyboardEventParameter(event).GetKeyCode()));
    return 1u;
  });
  root.ids.clear();
  Key(*window, 1, 66);
  Key(*window, 4, 0);  // focus changes are nothing to the dispatchers and go nowhere
  EXPECT_EQ((std::vector<int32_t>{66}), heard);
  EXPECT_TRUE(root.ids.empty());
  EXPECT_TRUE(dispatcher.IsKeyDown(66));
}

TEST_F(QVWindowInputTest, AKeyTheKeyWindowTookIsOnlyToldToTheDispatchers) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  Activate(*window);
  ASSERT_EQ(window, QVWindowRegistry::FindKeyWindow(true));
  EventCounter root;
  root.Listen(window->GetRootView()->GetEventSender());
  QVKeyboardDispatcher dispatcher(0, 1, 0);
  int32_t offered = 0;
  auto connection = dispatcher.Connect(KeyDownEvent.GetID(), [&](QVEvent&) {
    ++offered;
    return 1u;
  });
  Key(*window, 1, 70);
  EXPECT_EQ(1, root.Count(KeyDownEvent));
  EXPECT_EQ(0, offered);
  EXPECT_TRUE(IsSharedKeyDown(70));
  EXPECT_FALSE(dispatcher.IsKeyDown(70));
  Key(*window, 2, 70);
  EXPECT_FALSE(IsSharedKeyDown(70));
}

// A key the dispatchers saw go down is released while another window takes the keys; when
// that window goes, the dispatchers are given the key-up they missed.
TEST_F(QVWindowInputTest, DispatchersHearMissedKeyUpsOnceTheKeyWindowIsGone) {
  QVView::Pointer view;
  QVWindow::Pointer application = QVWindow::Create({1, kPlain, QVWindow::kKindApplication, kNotActivatable});
  application->SetVisible(true);
  QVWindow::Pointer window = WindowWithView(300, kNotActivatable, view);
  QVKeyboardDispatcher dispatcher(0, 1, 0);
  std::vector<uint32_t> ups;
  auto connection = dispatcher.Connect(KeyUpEvent.GetID(), [&](QVEvent& event) {
    ups.push_back(QVKeyboardEventParameter(event).GetKeyCode());
    return 1u;
  });
  Key(*window, 1, 80);
  ASSERT_TRUE(dispatcher.IsKeyDown(80));

  QVWindow::Pointer keyWindow = Shown({1, kPlain, 1, 0});
  Activate(*keyWindow);
  ASSERT_EQ(keyWindow, QVWindowRegistry::FindKeyWindow(true));
  Key(*keyWindow, 2, 80);
  EXPECT_TRUE(ups.empty());
  keyWindow->Close();
  Drain();
  EXPECT_EQ((std::vector<uint32_t>{80}), ups);
  EXPECT_FALSE(dispatcher.IsKeyDown(80));
}

TEST_F(QVWindowInputTest, LosingTheCaptureWithoutKeyWindowReleasesMissedKeys) {
  QVView::Pointer view;
  QVWindow::Pointer application = QVWindow::Create({1, kPlain, QVWindow::kKindApplication, kNotActivatable});
  application->SetVisible(true);
  QVWindow::Pointer window = WindowWithView(300, kNotActivatable, view);
  QVKeyboardDispatcher dispatcher(0, 1, 0);
  std::vector<uint32_t> ups;
  auto connection = dispatcher.Connect(KeyUpEvent.GetID(), [&](QVEvent& event) {
    ups.push_back(QVKeyboardEventParameter(event).GetKeyCode());
    return 1u;
  });
  Key(*window, 1, 81);
  // Released where only the shared table learnt of it.
  QVKeyboardEventParameter release(KeyUpEvent.GetID());
  release.SetKeyCode(81);
  QVEvent releaseEvent;
  release.WriteToEvent(releaseEvent);
  TrackKeyboardEvent(releaseEvent);
  ASSERT_EQ(1, window->CaptureMouse());
  window->ReleaseMouse();
  EXPECT_TRUE(ups.empty());
  Drain();
  EXPECT_EQ((std::vector<uint32_t>{81}), ups);
}

TEST_F(QVWindowInputTest, VirtualKeysCarryTheApplicationsModifiersToTheKeyWindow) {
  QVWindow::Pointer application = QVWindow::Create({1, kPlain, QVWindow::kKindApplication, kNotActivatable});
  application->SetVisible(true);
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(300, 0, view);
  Activate(*window);
  ASSERT_EQ(window, QVWindowRegistry::FindKeyWindow(true));
  std::vector<uint32_t> modifiers;
  auto connection =
      window->GetRootView()->GetEventSender().ConnectEvent(KeyDownEvent.GetID(), [&](QVEvent& e) {
        modifiers.push_back(QVKeyboardEventParameter(e).GetModifierKeys());
        return 1u;
      });
  constexpr uint32_t kLeftShift = 0xA0;
  Legacy::KeyboardHook(kLeftShift, false);
  QVKeyboardEventParameter key(KeyDownEvent.GetID());
  key.SetKeyCode(65);
  key.SetModifierKeys(4);  // what the table said is replaced
  QVEvent event;
  key.WriteToEvent(event);
  QVWindow::DispatchVirtualKey(event);
  Legacy::KeyboardHook(kLeftShift, true);
  EXPECT_EQ((std::vector<uint32_t>{2}), modifiers);
}

TEST_F(QVWindowInputTest, VirtualKeysWithoutKeyWindowGoToTheFocusedWindow) {
  QVView::Pointer view;
  QVWindow::Pointer other = WindowWithView(0, kNotActivatable, view);
  QVWindow::Pointer focused = WindowWithView(300, kNotActivatable, view);
  focused->SetFocus();
  ASSERT_EQ(nullptr, QVWindowRegistry::FindKeyWindow(true));
  EventCounter heard;
  heard.Listen(focused->GetRootView()->GetEventSender());
  EventCounter notHeard;
  notHeard.Listen(other->GetRootView()->GetEventSender());
  QVEvent event;
  QVKeyboardEventParameter(KeyUpEvent.GetID()).WriteToEvent(event);
  QVWindow::DispatchVirtualKey(event);
  EXPECT_EQ(1, heard.Count(KeyUpEvent));
  EXPECT_EQ(0, notHeard.Count(KeyUpEvent));
}

// ---- Input method ----

Legacy::SNativeImeParam ImeRequest(int32_t kind) {
  Legacy::SNativeImeParam param;
  param.kind = kind;
  return param;
}

TEST_F(QVWindowInputTest, InputMethodRequestsCarryTheirFieldsInAndTheAnswerBack) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  std::vector<QVInputMethodEventParameter> asked;
  auto connection = window->GetRootView()->GetEventSender().ConnectAllEvents([&](QVEvent& event) {
    if (!QVInputMethodEventParameter::IsInputMethodEvent(event.GetEventID())) return 0u;
    QVInputMethodEventParameter parameter(event);
    asked.push_back(parameter);
    parameter.SetAnswer(7);
    parameter.SetRectangle(SRect{1, 2, 3, 4});
    parameter.SetRange(5, 6);
    parameter.SetText(QVString("answered"));
    parameter.WriteToEvent(event);
    return 1u;
  });
  Legacy::SNativeImeParam composition = ImeRequest(2);
  composition.text = QVString("kana");
  composition.secondText = QVString("clauses");
  composition.wide = 3u | (uint64_t{4} << 32);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &composition);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(InputMethodEvent2.GetID(), asked[0].GetEventID());
  EXPECT_EQ(QVString("kana"), asked[0].GetText());
  EXPECT_EQ(QVString("clauses"), asked[0].GetSecondText());
  int32_t first = 0, second = 0;
  asked[0].GetRange(first, second);
  EXPECT_EQ(3, first);
  EXPECT_EQ(4, second);
  // Kind 2 writes back only the value.
  EXPECT_EQ(7, composition.value);
  EXPECT_EQ(QVString("kana"), composition.text);
  EXPECT_EQ(3u | (uint64_t{4} << 32), composition.wide);

  // Each kind writes back its own field.
  Legacy::SNativeImeParam caret = ImeRequest(9);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &caret);
  EXPECT_EQ((SRect{1, 2, 3, 4}), caret.rect);
  EXPECT_EQ(0u, caret.wide);
  Legacy::SNativeImeParam selection = ImeRequest(12);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &selection);
  EXPECT_EQ(5u | (uint64_t{6} << 32), selection.wide);
  Legacy::SNativeImeParam text = ImeRequest(11);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &text);
  EXPECT_EQ(QVString("answered"), text.text);
  EXPECT_EQ(7, text.value);
}

TEST_F(QVWindowInputTest, CompositionIsRefusedWhileAnotherWindowHoldsThePointer) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  QVWindow::Pointer holder = WindowWithView(300, kNotActivatable, view);
  int32_t asked = 0;
  auto connection =
      window->GetRootView()->GetEventSender().ConnectEvent(InputMethodEvent5.GetID(), [&](QVEvent&) {
        ++asked;
        return 1u;
      });
  ASSERT_EQ(1, holder->CaptureMouse());
  Legacy::SNativeImeParam start = ImeRequest(5);
  start.value = 1;
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &start);
  EXPECT_EQ(0, start.value);
  EXPECT_EQ(0, asked);
  holder->ReleaseMouse();
  Drain();
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &start);
  EXPECT_EQ(1, asked);
}

TEST_F(QVWindowInputTest, WithoutKeyWindowTheDispatchersAnswerInputMethodRequests) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, kNotActivatable, view);
  EventCounter root;
  root.Listen(window->GetRootView()->GetEventSender());
  QVKeyboardDispatcher dispatcher(0, 1, 0);
  int32_t answer = 0;
  auto connection = dispatcher.Connect(InputMethodEvent7.GetID(), [&](QVEvent& event) {
    if (answer == 0) return 0u;  // declined
    QVInputMethodEventParameter parameter(event);
    parameter.SetAnswer(answer);
    parameter.SetRange(8, 2);
    parameter.WriteToEvent(event);
    return 1u;
  });
  Legacy::SNativeImeParam declined = ImeRequest(7);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &declined);
  EXPECT_EQ(0, declined.value);
  EXPECT_EQ(0u, declined.wide);
  answer = 1;
  Legacy::SNativeImeParam taken = ImeRequest(7);
  QVWindow::Callbacks().OnInputMethod(window->GetNativeWindow(), &taken);
  EXPECT_EQ(1, taken.value);
  EXPECT_EQ(8u | (uint64_t{2} << 32), taken.wide);
  EXPECT_EQ(0, root.Count(InputMethodEvent7));
}

// What the native side of a window's input method holds.
const Legacy::QVHeadlessBackEnd::SSurface& InputMethodOf(const Legacy::QVHeadlessBackEnd& backEnd,
                                                         const QVWindow& window) {
  const Legacy::QVHeadlessBackEnd::SSurface* surface = backEnd.Find(window.GetNativeWindow()->surface);
  EXPECT_NE(nullptr, surface);
  return *surface;
}

TEST_F(QVWindowInputTest, ViewsOpenCloseAndSwitchTheInputMethodOfTheirWindow) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  // Native full-width conversion applies only to an open input method.
  view->RestoreInputMethodMode();
  EXPECT_EQ(0u, InputMethodOf(*m_backEnd, *window).conversionMode);
  view->OpenInputMethod();
  EXPECT_TRUE(InputMethodOf(*m_backEnd, *window).inputMethodOpen);
  EXPECT_EQ(1, view->IsInputMethodOpen());
  view->RestoreInputMethodMode();
  EXPECT_EQ(9u, InputMethodOf(*m_backEnd, *window).conversionMode);
  view->CloseInputMethod();
  EXPECT_FALSE(InputMethodOf(*m_backEnd, *window).inputMethodOpen);
  EXPECT_EQ(0, view->IsInputMethodOpen());
  view->RemoveFromParent();
  view->OpenInputMethod();
  EXPECT_FALSE(InputMethodOf(*m_backEnd, *window).inputMethodOpen)
      << "a view outside the window reaches none";
}

TEST_F(QVWindowInputTest, ACompositionIsCompletedOnlyWhenTheKeyTargetSaysOneRuns) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  int32_t answer = 0, asked = 0;
  auto connection =
      window->GetRootView()->GetEventSender().ConnectEvent(InputMethodEvent6.GetID(), [&](QVEvent& event) {
        ++asked;
        QVInputMethodEventParameter parameter(event);
        parameter.SetAnswer(answer);
        parameter.WriteToEvent(event);
        return 1u;
      });
  view->ResetInputMethod();
  EXPECT_EQ(1, asked);
  EXPECT_EQ(0, InputMethodOf(*m_backEnd, *window).compositionsCompleted);
  answer = 1;
  window->CompleteComposition();
  EXPECT_EQ(2, asked);
  EXPECT_EQ(1, InputMethodOf(*m_backEnd, *window).compositionsCompleted);
}

TEST_F(QVWindowInputTest, InputMethodStateAskedBeforeCreationIsAppliedWhenTheWindowComes) {
  QVWindow::Pointer window = QVWindow::Create({1, kPlain, 1, 0});
  window->SetInputMethodOpen(1);
  window->SetInputMethodNativeMode();
  EXPECT_EQ(0, window->IsInputMethodOpen());
  window->SetFrame(SRect{0, 0, 200, 200});
  window->SetVisible(true);
  Drain();
  EXPECT_EQ(1, window->IsInputMethodOpen());
  EXPECT_EQ(9u, InputMethodOf(*m_backEnd, *window).conversionMode);
}

// A window that changed the open state gives the state it found back when it goes, to the
// window that takes the keys then.
TEST_F(QVWindowInputTest, ADestroyedWindowGivesTheOpenStateItFoundBack) {
  QVView::Pointer view;
  QVWindow::Pointer focused = WindowWithView(0, 0, view);
  QVWindow::Pointer changer = WindowWithView(300, 0, view);
  changer->SetInputMethodOpen(1);
  ASSERT_EQ(1, focused->SetFocus());
  Drain();
  Legacy::NativeWindowSetImeOpen(focused->GetNativeWindow(), 1);
  changer->Close();
  Drain();
  EXPECT_EQ(0, focused->IsInputMethodOpen());

  // A window that never changed it leaves the state alone.
  QVWindow::Pointer bystander = WindowWithView(300, 0, view);
  Legacy::NativeWindowSetImeOpen(focused->GetNativeWindow(), 1);
  bystander->Close();
  Drain();
  EXPECT_EQ(1, focused->IsInputMethodOpen());
}

// ---- Gestures ----

class GestureView : public QVView {
 public:
  GestureView() { SetGestureAcceptMask(1); }  // pans
};

Legacy::SNativeGestureParam Gesture(int32_t kind, int32_t x, int32_t y, uint64_t argument) {
  Legacy::SNativeGestureParam param;
  param.kind = kind;
  param.startX = 10;
  param.startY = 12;
  param.x = x;
  param.y = y;
  param.startArgument = 0;
  param.argument = argument;
  return param;
}

TEST_F(QVWindowInputTest, GestureBeginsOverAnAcceptingViewAreHandledAndCarryTheirAngles) {
  QVView::Pointer plain;
  QVWindow::Pointer window = WindowWithView(0, 0, plain);
  auto pannable = QVView::MakeShared<GestureView>();
  window->AddView(pannable);
  pannable->Move(SRect{130, 130, 190, 190});
  std::vector<QVGestureEventParameter> heard;
  auto connection = window->GetRootView()->GetEventSender().ConnectAllEvents([&](QVEvent& event) {
    if (QVGestureEventParameter::IsGestureEvent(event.GetEventID())) heard.emplace_back(event);
    return 0u;
  });
  Legacy::SNativeGestureParam overPlain = Gesture(3, 50, 50, 0);
  EXPECT_EQ(0, QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &overPlain));
  EXPECT_TRUE(heard.empty());
  Legacy::SNativeGestureParam zoom = Gesture(6, 150, 150, 0);  // the view takes pans only
  EXPECT_EQ(0, QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &zoom));

  Legacy::SNativeGestureParam pan = Gesture(3, 150, 150, 16384);
  pan.handled = 5;
  EXPECT_EQ(1, QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &pan));
  EXPECT_EQ(1, pan.handled);
  ASSERT_EQ(1u, heard.size());
  EXPECT_EQ(PanBeginEvent.GetID(), heard[0].GetEventID());
  EXPECT_DOUBLE_EQ(10.0, heard[0].GetStartPosition().x);
  EXPECT_DOUBLE_EQ(150.0, heard[0].GetCurrentPosition().y);
  EXPECT_DOUBLE_EQ(16384.0, heard[0].GetCurrentDistance());
  // 0 lies at -360 degrees, 65535 at 360; a quarter of the range from the start is -180.
  EXPECT_NEAR(-360.0, heard[0].GetStartAngle(), 1e-4);
  EXPECT_NEAR(16384.0 / 65535.0 * 720.0 - 360.0, heard[0].GetCurrentAngle(), 1e-4);
  EXPECT_EQ(0, heard[0].GetWindowStateFlag(0));
}

TEST_F(QVWindowInputTest, FirstGestureRaisesTheBusyCountAndItsEndLowersIt) {
  CreateBusySignals();
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(0, 0, view);
  Legacy::SNativeGestureParam begin = Gesture(1, 50, 50, 0);
  QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &begin);
  EXPECT_TRUE(IsBusy());
  EXPECT_EQ(1, window->GetCaptureCount());
  Legacy::SNativeGestureParam end = Gesture(2, 50, 50, 0);
  QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &end);
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(0, window->GetCaptureCount());
  QVWindow::Callbacks().OnGesture(window->GetNativeWindow(), &end);  // an unmatched end
  EXPECT_EQ(0, window->GetCaptureCount());
  DestroyBusySignals();
}

// ---- Drops ----

class ScriptedDrop : public Legacy::QVDropData {
 public:
  bool HasKind(int32_t kind) override { return kind == 42; }
  void GetKinds(std::vector<int32_t>& kinds) override { kinds = {42}; }
  void ReadFilePaths(std::vector<QVString>& paths) override { paths = {QVString("/tmp/page.png")}; }
  void ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) override {
    if (kind == 42) bytes = {1, 2, 3};
  }
};

struct SDropSeen {
  int32_t eventId = 0;
  std::vector<QVString> files;
  QVData bytes;
  SPointD position;
  uint32_t modifiers = 0;
  int32_t allowed = 0;
};

TEST_F(QVWindowInputTest, DropsReachTheRootWithTheDraggedDataAndAnswerItsEffect) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(400, 0, view);
  std::vector<SDropSeen> seen;
  auto connection = window->GetRootView()->GetEventSender().ConnectAllEvents([&](QVEvent& event) {
    if (!QVDropTargetEventParameter::IsDropTargetEvent(event.GetEventID())) return 0u;
    QVDropTargetEventParameter drop(event);
    SDropSeen s;
    s.eventId = drop.GetEventID();
    drop.GetFileList(s.files);
    drop.GetData(42, s.bytes);
    s.position = drop.GetWindowPosition();
    s.modifiers = drop.GetModifierKeys();
    s.allowed = drop.GetAllowedEffects();
    seen.push_back(s);
    drop.SetEffect(2);
    drop.WriteToEvent(event);
    return 1u;
  });
  ScriptedDrop data;
  int32_t effect = -1;
  Legacy::NativeWindowDispatchDrop(window->GetNativeWindow(), 4, &data, Legacy::kPointerShift, 430, 25,
                                   effect, 3);
  EXPECT_EQ(2, effect);  // move
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(DropEvent.GetID(), seen[0].eventId);
  EXPECT_EQ((std::vector<QVString>{QVString("/tmp/page.png")}), seen[0].files);
  ASSERT_EQ(3, seen[0].bytes.GetSize());
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}),
            std::vector<uint8_t>(seen[0].bytes.GetBuffer(), seen[0].bytes.GetBuffer() + 3));
  EXPECT_DOUBLE_EQ(30.0, seen[0].position.x);
  EXPECT_DOUBLE_EQ(25.0, seen[0].position.y);
  EXPECT_EQ(2u, seen[0].modifiers);
  EXPECT_EQ(3, seen[0].allowed);
  // A move the source does not allow is no answer.
  Legacy::NativeWindowDispatchDrop(window->GetNativeWindow(), 1, &data, 0, 430, 25, effect, 1);
  EXPECT_EQ(0, effect);
}

TEST_F(QVWindowInputTest, NoDropReachesAWindowBelowADialogOrDuringAModalMode) {
  QVView::Pointer view;
  QVWindow::Pointer window = WindowWithView(400, 0, view);
  int32_t heard = 0;
  auto connection =
      window->GetRootView()->GetEventSender().ConnectEvent(DragEnterEvent.GetID(), [&](QVEvent& event) {
        ++heard;
        QVDropTargetEventParameter drop(event);
        drop.SetEffect(1);
        drop.WriteToEvent(event);
        return 1u;
      });
  ScriptedDrop data;
  int32_t effect = 0;
  {
    QVWindow::Pointer dialog = Shown({1, kPlain, QVWindow::kKindDialog, 0});
    ASSERT_TRUE(QVWindowRegistry::IsBelowModal(*window));
    Legacy::NativeWindowDispatchDrop(window->GetNativeWindow(), 2, &data, 0, 430, 25, effect, 7);
    EXPECT_EQ(0, effect);
    dialog->Close();
    Drain();
  }
  {
    QVModalMode mode(0, 1);
    ASSERT_TRUE(IsModalModeActive());
    Legacy::NativeWindowDispatchDrop(window->GetNativeWindow(), 2, &data, 0, 430, 25, effect, 7);
    EXPECT_EQ(0, effect);
  }
  EXPECT_EQ(0, heard);
  Legacy::NativeWindowDispatchDrop(window->GetNativeWindow(), 2, &data, 0, 430, 25, effect, 7);
  EXPECT_EQ(1, effect);
  EXPECT_EQ(1, heard);
}

}  // namespace
}  // namespace Quivane
