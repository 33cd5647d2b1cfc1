#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "WindowTestFixture.h"
#include "appcore/QVBusyCounter.h"
#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/tests/MemoryResourceRecord.h"
#include "foundation/QVException.h"
#include "gui/view/QVHitTestEventParameter.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindowTitleBar.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/KeyStateTable.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {
namespace {

using Legacy::SNativeWindow;

const QVNamedIdentifier kProbeEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kThreadKey(nullptr, nullptr, 0);
const QVNamedIdentifier kSequenceKey(nullptr, nullptr, 0);

class QVWindowTest : public WindowTest {};

TEST_F(QVWindowTest, RememberedSettersReachTheNativeWindowAtCreation) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->SetTitle(QVString("Sketch"));
  window->SetStoredSize(0, 200);  // a 0 component: stored, never passed on
  window->SetMaximumSize(900, 700);
  window->SetFrame(SRect{100, 80, 500, 380});
  EXPECT_EQ(nullptr, window->GetNativeWindow());
  EXPECT_EQ((SRect{100, 80, 500, 380}), window->GetFrame());

  window->SetVisible(true);
  SNativeWindow* native = window->GetNativeWindow();
  ASSERT_NE(nullptr, native);
  EXPECT_TRUE(window->IsCreated());
  EXPECT_EQ(QVString("Sketch"), native->title);
  EXPECT_EQ(0, native->minTrackSet);
  EXPECT_EQ(1, native->maxTrackSet);
  EXPECT_EQ(900, native->maxTrackWidth);
  EXPECT_EQ(700, native->maxTrackHeight);
  SRect frame;
  Legacy::NativeWindowGetFrame(native, frame);
  EXPECT_EQ((SRect{100, 80, 500, 380}), frame);
  // The root covers the client area, the client view lies inside the one-pixel edges.
  EXPECT_EQ((SRect{0, 0, 400, 300}), window->GetRootView()->GetBounds());
  EXPECT_EQ((SRect{1, 1, 399, 299}), window->GetClientView()->GetFrame());
}

TEST_F(QVWindowTest, SameTitleAgainSendsTheEventButLeavesTheCaption) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  int sent = 0;
  window->GetEventSender().ConnectEvent(kWindowTitleChangedEvent.GetID(), [&](QVEvent&) {
    ++sent;
    return 0u;
  });
  window->SetTitle(QVString("One"));
  window->GetNativeWindow()->title = QVString("changed natively");
  window->SetTitle(QVString("One"));
  EXPECT_EQ(2, sent);
  EXPECT_EQ(QVString("changed natively"), window->GetNativeWindow()->title);
}

TEST_F(QVWindowTest, OpacityOfALayeredWindowIsIgnored) {
  QVWindow::Pointer layered = QVWindow::Create({1, QVWindow::kStyleLayered, 1, 0});
  layered->SetOpacity(100);
  EXPECT_EQ(255, layered->GetOpacity());
  QVWindow::Pointer plain = QVWindow::Create({1, 0, 1, 0});
  plain->SetOpacity(100);
  EXPECT_EQ(100, plain->GetOpacity());
}

TEST_F(QVWindowTest, InvalidRectanglesMergeByContainment) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});  // client 640 x 480
  Drain();
  struct SCase {
    std::vector<SRect> before;
    SRect added;
    std::vector<SRect> after;
  };
  const SCase cases[] = {
      {{}, SRect{10, 10, 50, 50}, {SRect{10, 10, 50, 50}}},
      {{SRect{0, 0, 100, 100}}, SRect{10, 10, 50, 50}, {SRect{0, 0, 100, 100}}},  // inside: unchanged
      {{SRect{10, 10, 20, 20}, SRect{30, 30, 40, 40}, SRect{500, 0, 600, 10}},
       SRect{0, 0, 100, 100},
       {SRect{500, 0, 600, 10}, SRect{0, 0, 100, 100}}},  // covers two
      {{SRect{0, 0, 50, 50}},
       SRect{40, 40, 90, 90},
       {SRect{0, 0, 50, 50}, SRect{40, 40, 90, 90}}},                // overlap
      {{}, SRect{600, 460, 700, 500}, {SRect{600, 460, 640, 480}}},  // cut to the root
      {{}, SRect{700, 0, 800, 10}, {}},                              // outside the root
      {{}, SRect{5, 5, 5, 10}, {}},                                  // empty
  };
  for (const SCase& c : cases) {
    QVWindow::Pointer w = Shown({1, 0, 1, 0});
    Drain();
    ASSERT_TRUE(w->GetInvalidRects().empty());
    for (const SRect& r : c.before) w->InvalidateRect(r);
    w->InvalidateRect(c.added);
    EXPECT_EQ(c.after, w->GetInvalidRects());
    w->Close();
    Drain();
  }
}

// A view that fills what it is asked to draw with its own colour.
class ColourView : public QVView {
 public:
  explicit ColourView(const QVRGBColor& colour) : m_colour(colour) {}
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    const SRect r = draw.GetUpdateRect();
    draw.GetGraphicContext()->FillRect(r.left, r.top, r.right, r.bottom, m_colour, QVChannel::From8(255));
  }

 private:
  QVRGBColor m_colour;
};

// A window that counts its paints.
class CountingWindow : public QVWindow {
 public:
  using QVWindow::QVWindow;
  void OnPaint(Legacy::SNativePaintParam& param) override {
    ++paints;
    QVWindow::OnPaint(param);
  }
  int paints = 0;
};

TEST_F(QVWindowTest, OverlappingInvalidationsPaintOnceAndShowBothColours) {
  auto window = std::static_pointer_cast<CountingWindow>((new CountingWindow({1, 0, 1, 0}))->MakeShared());
  window->SetVisible(true);
  Drain();
  auto red = QVView::MakeShared<ColourView>(QVRGBColor::From8(255, 0, 0));
  auto blue = QVView::MakeShared<ColourView>(QVRGBColor::From8(0, 0, 255));
  window->AddView(red);
  window->AddView(blue);
  red->Move(SRect{0, 0, 100, 100});
  blue->Move(SRect{50, 50, 150, 150});
  Drain();
  window->paints = 0;
  window->InvalidateRect(SRect{0, 0, 100, 100});
  window->InvalidateRect(SRect{50, 50, 150, 150});
  Drain();
  EXPECT_TRUE(window->GetInvalidRects().empty());
  EXPECT_EQ(1, window->paints);
  const auto* surface = m_backEnd->Find(window->GetNativeWindow()->surface);
  ASSERT_NE(nullptr, surface);
  const auto pixel = [&](int32_t x, int32_t y) {
    return &surface->pixels[(static_cast<size_t>(y) * 640 + x) * 4];
  };
  EXPECT_EQ(255, pixel(10, 10)[2]);  // red: blue, green, red order
  EXPECT_EQ(0, pixel(10, 10)[0]);
  EXPECT_EQ(255, pixel(120, 120)[0]);
  EXPECT_EQ(0, pixel(120, 120)[2]);
}

TEST_F(QVWindowTest, NoBackgroundBehaviourLeavesUndrawnPixelsAlone) {
  const QVRGBColor background = QVRGBColor::From8(10, 200, 30);
  QVApplicationColor::Set(1, background);
  for (const uint32_t behaviour : {0u, uint32_t{QVWindow::kBehaviourNoBackground}}) {
    QVWindow::Pointer window = Shown({1, 0, 1, behaviour});
    Drain();
    const auto* surface = m_backEnd->Find(window->GetNativeWindow()->surface);
    ASSERT_NE(nullptr, surface);
    const uint8_t* p = &surface->pixels[(100 * 640 + 100) * 4];
    if (behaviour == 0) {
      EXPECT_EQ(30, p[0]);
      EXPECT_EQ(200, p[1]);
      EXPECT_EQ(10, p[2]);
    } else {
      EXPECT_NE(200, p[1]);
    }
    window->Close();
    Drain();
  }
}

// A view that keeps the colour table its last draw event carried.
class ColourTableView : public QVView {
 public:
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    table = draw.GetColorTable();
    toneLevel = draw.GetGraphicContext()->GetToneLevel();
  }
  std::shared_ptr<std::vector<QVRGBColor>> table;
  int32_t toneLevel = 0;
};

TEST_F(QVWindowTest, EveryPaintHandsTheViewsTheApplicationColoursAsTheyAreThen) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  auto view = QVView::MakeShared<ColourTableView>();
  view->Move(SRect{0, 0, 50, 50});
  window->AddView(view);
  const QVRGBColor face = QVRGBColor::From8(12, 34, 56);
  QVApplicationColor::Set(5, face);
  window->InvalidateRect(SRect{0, 0, 50, 50});
  Drain();
  ASSERT_TRUE(view->table);
  ASSERT_EQ(static_cast<size_t>(QVApplicationColor::kCount), view->table->size());
  EXPECT_TRUE(face.IsEqual((*view->table)[5]));
  // A view that changes its copy changes neither the application's colours nor the next paint.
  (*view->table)[5] = QVRGBColor::From8(1, 2, 3);
  EXPECT_TRUE(face.IsEqual(QVApplicationColor::Get(5)));
  const QVRGBColor changed = QVRGBColor::From8(200, 100, 0);
  QVApplicationColor::Set(13, changed);
  window->InvalidateRect(SRect{0, 0, 50, 50});
  Drain();
  EXPECT_TRUE(face.IsEqual((*view->table)[5]));
  EXPECT_TRUE(changed.IsEqual((*view->table)[13]));
  EXPECT_EQ(0, view->toneLevel);
}

TEST_F(QVWindowTest, PaintTonesImagesByTheApplicationShade) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  auto view = QVView::MakeShared<ColourTableView>();
  view->Move(SRect{0, 0, 50, 50});
  window->AddView(view);
  QVApplicationColor::SetShade(-40);
  window->InvalidateRect(SRect{0, 0, 50, 50});
  Drain();
  EXPECT_EQ(-40, view->toneLevel);
}

TEST_F(QVWindowTest, PostedEventsArriveOnceInPerThreadOrder) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  Drain();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 10000;
  std::vector<std::vector<int32_t>> seen(kThreads);
  window->GetEventSender().ConnectEvent(kProbeEvent.GetID(), [&](QVEvent& event) {
    int32_t thread = -1, sequence = -1;
    event.GetValue(kThreadKey.GetID(), thread);
    event.GetValue(kSequenceKey.GetID(), sequence);
    seen.at(thread).push_back(sequence);
    return 1u;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        QVEvent event(kProbeEvent.GetID());
        event.SetValue(kThreadKey.GetID(), static_cast<int32_t>(t));
        event.SetValue(kSequenceKey.GetID(), static_cast<int32_t>(i));
        window->PostEvent(event);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(static_cast<size_t>(kPerThread), seen[t].size());
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(i, seen[t][i]);
  }
  EXPECT_EQ(0u, QVEventPool::GetInstance().GetCount());
}

TEST_F(QVWindowTest, EventsStillPostedAtDestructionAreNeverDelivered) {
  int delivered = 0;
  {
    QVWindow::Pointer window = Shown({1, 0, 1, 0});
    Drain();
    window->GetEventSender().ConnectEvent(kProbeEvent.GetID(), [&](QVEvent&) {
      ++delivered;
      return 1u;
    });
    for (int i = 0; i < 5; ++i) window->PostEvent(QVEvent(kProbeEvent.GetID()));
    EXPECT_EQ(5u, QVEventPool::GetInstance().GetCount());
    window->Close();  // destroyed natively once the close request is handled
    Drain();
  }
  Drain();
  EXPECT_EQ(0, delivered);
  EXPECT_EQ(0u, QVEventPool::GetInstance().GetCount());
}

TEST_F(QVWindowTest, PostingWithoutNativeWindowDropsTheEvent) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->PostEvent(QVEvent(kProbeEvent.GetID()));
  EXPECT_EQ(0u, QVEventPool::GetInstance().GetCount());
}

TEST_F(QVWindowTest, FailedCreationGivesTheModalCountBack) {
  QVWindow::Pointer owner = Shown({1, 0, 1, 0});
  QVWindow::Pointer popup = QVWindow::Create({1, 0, 4, 0});
  popup->CreateNativeByMode(2, owner);  // the owner now owns a window
  ASSERT_EQ(1, QVWindowRegistry::GetModalCounter());
  QVWindow::Pointer dialog = QVWindow::Create({1, 0, 3, 0});
  // A second owned window is refused by the native layer.
  EXPECT_THROW(dialog->CreateNative(1, 3, 0, owner), QVException);
  EXPECT_EQ(nullptr, dialog->GetNativeWindow());
  EXPECT_EQ(1, QVWindowRegistry::GetModalCounter());
}

TEST_F(QVWindowTest, DialogIsOwnedByTheFrontDialogsDeepestWindowAndTakesItsLevel) {
  QVWindow::Pointer first = Shown({5, 20, 3, 6});
  QVWindow::Pointer second = Shown({4, 20, 3, 6});
  EXPECT_EQ(first->GetNativeWindow(), second->GetNativeWindow()->parent);
  EXPECT_EQ(5u, second->GetLevel());
  // The front dialog is now the second; a dialog of a higher band stays on its own.
  QVWindow::Pointer higher = Shown({6, 20, 3, 6});
  EXPECT_EQ(nullptr, higher->GetNativeWindow()->parent);
  EXPECT_EQ(6u, higher->GetLevel());
  EXPECT_EQ(3, QVWindowRegistry::GetModalCounter());
}

TEST_F(QVWindowTest, ClosingTheLastDialogReturnsTheModalCountToZero) {
  QVWindow::Pointer main = Shown({1, 0, 7, 0});
  QVWindowRegistry::SetMainWindow(main);
  QVWindow::Pointer dialog = Shown({5, 20, 3, 6});
  EXPECT_EQ(1, QVWindowRegistry::GetModalCounter());
  dialog->Close();
  Drain();
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_EQ(0, QVWindowRegistry::GetModalCounter());
  EXPECT_TRUE(Legacy::NativeWindowIsActive(main->GetNativeWindow()));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

// A view that counts the left-button events it receives.
class ClickView : public QVView {
 public:
  void OnLeftButton(QVEvent&) override { ++clicks; }
  int clicks = 0;
};

TEST_F(QVWindowTest, ClicksReachTheViewUnlessADialogBlocksTheWindow) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 7, 0});
  window->SetFrame(SRect{50, 50, 450, 350});
  window->SetVisible(true);
  auto view = QVView::MakeShared<ClickView>();
  window->AddView(view);
  view->Move(SRect{0, 0, 100, 100});
  Drain();
  m_backEnd->MovePointer(60, 60);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_EQ(2, view->clicks);  // down and up

  QVWindow::Pointer dialog = QVWindow::Create({1, 20, 3, 6});
  dialog->SetFrame(SRect{700, 600, 900, 700});
  dialog->SetVisible(true);
  Drain();
  view->clicks = 0;
  m_backEnd->MovePointer(61, 61);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_EQ(0, view->clicks);
}

TEST_F(QVWindowTest, CaptionDragOfAFramelessWindowSnapsToTheNextWindow) {
  QVWindow::Pointer other = QVWindow::Create({1, 0, 1, 0});
  other->SetFrame(SRect{700, 50, 900, 300});
  other->SetVisible(true);
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, QVWindow::kBehaviourSnap});
  window->SetFrame(SRect{100, 100, 300, 200});
  window->SetVisible(true);
  // The title bar's part: the caption, which the snapping window asks its handlers about.
  window->GetEventSender().ConnectEvent(HitTestEvent.GetID(), [](QVEvent&) { return 1u; });
  auto caption = QVView::Create();
  caption->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 2);
  window->GetRootView()->AddChild(caption);
  caption->Move(SRect{0, 0, 200, 20});
  Drain();
  m_backEnd->MovePointer(110, 105);
  m_backEnd->PressButton(1);
  Drain();
  m_backEnd->MovePointer(505, 105);  // the right edge would end 5 pixels short of the other
  Drain();
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_EQ((SRect{500, 100, 700, 200}), window->GetFrame());
}

TEST_F(QVWindowTest, CaptionDragWithCtrlHeldEndsWhereThePointerLeftIt) {
  QVWindow::Pointer other = QVWindow::Create({1, 0, 1, 0});
  other->SetFrame(SRect{700, 50, 900, 300});
  other->SetVisible(true);
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, QVWindow::kBehaviourSnap});
  window->SetFrame(SRect{100, 100, 300, 200});
  window->SetVisible(true);
  window->GetEventSender().ConnectEvent(HitTestEvent.GetID(), [](QVEvent&) { return 1u; });
  auto caption = QVView::Create();
  caption->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 2);
  window->GetRootView()->AddChild(caption);
  caption->Move(SRect{0, 0, 200, 20});
  Drain();
  constexpr uint32_t kLeftControl = 0xA2;
  Legacy::KeyboardHook(kLeftControl, false);
  m_backEnd->MovePointer(110, 105);
  m_backEnd->PressButton(1);
  Drain();
  m_backEnd->MovePointer(505, 105);  // 5 pixels short of the other window: near enough to snap
  Drain();
  m_backEnd->ReleaseButton(1);
  Drain();
  Legacy::KeyboardHook(kLeftControl, true);
  EXPECT_EQ((SRect{495, 100, 695, 200}), window->GetFrame());
}

TEST_F(QVWindowTest, FollowingWindowKeepsTheOffsetItsOwnMoveLeft) {
  QVWindow::Pointer owner = QVWindow::Create({1, 0, 1, 0});
  owner->SetFrame(SRect{100, 100, 500, 400});
  owner->SetVisible(true);
  QVWindow::Pointer follower = QVWindow::Create({1, 0, 4, QVWindow::kBehaviourFollowOwner});
  follower->CreateNativeByMode(2, owner);
  follower->SetVisible(true);
  follower->SetFrame(SRect{130, 140, 230, 190});
  Drain();
  owner->SetFrame(SRect{300, 250, 700, 550});
  Drain();
  EXPECT_EQ((SRect{330, 290, 430, 340}), follower->GetFrame());
  owner->SetFrame(SRect{0, 0, 400, 300});
  Drain();
  EXPECT_EQ((SRect{30, 40, 130, 90}), follower->GetFrame());
}

TEST_F(QVWindowTest, StopTimerKeepsTheApplicationTimerRunningButStopsTheViewTicks) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  int callbackTicks = 0;
  window->SetTimerCallback([&](QVEvent&) { ++callbackTicks; });
  window->StartTimer(QVTimeSecond::FromMilliseconds(10));
  EXPECT_TRUE(window->IsTimerRunning());
  window->StopTimer();
  EXPECT_FALSE(window->IsTimerRunning());
  EXPECT_TRUE(Legacy::NativeWindowIsTimerRunning(window->GetNativeWindow()));
  window->SetTimerCallback(nullptr);
  window->StopTimer();
  EXPECT_FALSE(Legacy::NativeWindowIsTimerRunning(window->GetNativeWindow()));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

QVEvent Command(const QVNamedIdentifier& eventId, const QVNamedIdentifier& command) {
  QVEvent event(eventId.GetID());
  QVCommandEventParameter parameter(eventId.GetID());
  parameter.SetCommandID(static_cast<uint32_t>(command.GetID()));
  parameter.WriteToEvent(event);
  return event;
}

TEST_F(QVWindowTest, FrameButtonCommandsAreEnabledByTheStyle) {
  QVWindow::Pointer window = Shown({1, QVWindow::kStyleCloseButton, 1, 0});
  struct SCase {
    const QVNamedIdentifier* command;
    uint32_t handled;
    uint32_t enabled;
  };
  const SCase cases[] = {
      {&WindowCloseCommand, 1, 1},
      {&WindowMinimizeCommand, 1, 0},
      {&WindowMaximizeCommand, 1, 0},
      {&OkCommand, 1, 1},
      {&NoCommand, 1, 1},
      {&UndoCommand, 0, 0},
  };
  for (const SCase& c : cases) {
    QVEvent query = Command(CommandQueryEvent, *c.command);
    EXPECT_EQ(c.handled, window->SendEvent(query));
    EXPECT_EQ(c.enabled, QVCommandEventParameter(query).IsEnabled());
  }
}

TEST_F(QVWindowTest, AnAnswerCommandEndsTheModalLoopWithItsId) {
  // Nested loops belong to the native application.
  Legacy::QVNativeApplication* application =
      Legacy::QVNativeApplication::Create({}, QVString("5B0F5E4C-3D51-4E0B-9D4A-6A4C2E2C0F11"), 0, nullptr);
  ASSERT_NE(nullptr, application);
  QVWindow::Pointer dialog = Shown({5, 20, 3, 6});
  QVEvent outside = Command(CommandExecuteEvent, CancelCommand);
  EXPECT_EQ(0u, dialog->SendEvent(outside));  // no loop runs: not handled
  dialog->PostEvent(Command(CommandExecuteEvent, CancelCommand));
  EXPECT_EQ(CancelCommand.GetID(), dialog->RunModalLoop());
  EXPECT_FALSE(dialog->IsInModalLoop());
  Legacy::QVNativeApplication::Destroy(application);
}

TEST_F(QVWindowTest, MinimiseCommandOfTheWindowItselfPassesItsOwnFilter) {
  QVWindow::Pointer main = Shown({1, 0, 7, 0});
  QVWindow::Pointer dialog = Shown({5, 20, 3, 6});
  ASSERT_TRUE(QVWindowRegistry::IsBelowModal(*main));
  QVEvent minimise = Command(CommandExecuteEvent, WindowMinimizeCommand);
  main->SendEvent(minimise);
  Drain();
  EXPECT_TRUE(Legacy::NativeWindowIsMinimized(main->GetNativeWindow()));
}

TEST_F(QVWindowTest, CloseQueryRefusalKeepsTheWindow) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  window->GetEventSender().ConnectEvent(CloseQueryEvent.GetID(), [](QVEvent& event) {
    QVCloseEventParameter parameter(event);
    parameter.SetMayClose(0);
    parameter.WriteToEvent(event);
    return 1u;
  });
  window->Close();
  Drain();
  EXPECT_FALSE(window->IsDestroyed());
  EXPECT_EQ(0, QVWindowRegistry::GetModalCounter());
}

TEST_F(QVWindowTest, ClosingAWindowCountsUntilItIsGoneAndSendsTheCloseEvent) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  int closed = 0;
  int counterSeen = -1;
  window->GetEventSender().ConnectEvent(CloseEvent.GetID(), [&](QVEvent&) {
    ++closed;
    counterSeen = QVWindowRegistry::GetModalCounter();
    return 1u;
  });
  window->Close();
  Drain();
  EXPECT_TRUE(window->IsDestroyed());
  EXPECT_EQ(1, closed);
  EXPECT_EQ(1, counterSeen);  // the close in progress counts
  EXPECT_EQ(0, QVWindowRegistry::GetModalCounter());
}

TEST_F(QVWindowTest, FirstCaptureRaisesTheBusyCountAndLosingItLowersIt) {
  CreateBusySignals();
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  EXPECT_FALSE(IsBusy());
  ASSERT_EQ(1, window->CaptureMouse());
  EXPECT_TRUE(IsBusy());
  EXPECT_EQ(1, window->GetCaptureCount());
  window->ReleaseMouse();
  Drain();
  EXPECT_EQ(0, window->GetCaptureCount());
  EXPECT_FALSE(IsBusy());
  DestroyBusySignals();
}

TEST_F(QVWindowTest, CaptureAskedBeforeCreationIsTakenAtCreation) {
  CreateBusySignals();
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  EXPECT_EQ(0, window->CaptureMouse());
  window->SetVisible(true);
  EXPECT_TRUE(Legacy::NativeWindowHasCapture(window->GetNativeWindow()));
  EXPECT_EQ(1, window->GetCaptureCount());
  window->ReleaseMouse();
  Drain();
  DestroyBusySignals();
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

constexpr uint32_t kFramedStyle = QVWindow::kStyleResizable | QVWindow::kStyleCaption |
                                  QVWindow::kStyleCloseButton | QVWindow::kStyleMinimizeButton |
                                  QVWindow::kStyleMaximizeButton;

int32_t HitCode(const QVWindow& window, int32_t x, int32_t y) {
  Legacy::SNativeHitTestParam param;
  param.x = x;
  param.y = y;
  param.defaultCode = 1;
  QVWindow::Callbacks().OnHitTest(window.GetNativeWindow(), &param);
  return param.code;
}

TEST_F(QVWindowTest, TitleBarButtonsAnswerTheirCodesAndNowhereBelowADialog) {
  QVWindow::Pointer main = QVWindow::Create({1, kFramedStyle, 7, 0});
  main->SetFrame(SRect{0, 0, 400, 300});
  main->SetVisible(true);
  const int32_t t = main->GetTitleBarHeight();
  ASSERT_GT(t, 0);
  // Buttons from the right end, square below the 5 pixels of top edge the bar draws itself:
  // close, maximise, minimise.
  const int32_t b = t - 5;
  const int32_t y = 5 + b / 2;
  const int32_t right = 400 - 5;  // inside the side edge of a resizable window
  EXPECT_EQ(3, HitCode(*main, right - b / 2, y));
  EXPECT_EQ(4, HitCode(*main, right - b - b / 2, y));
  EXPECT_EQ(5, HitCode(*main, right - 2 * b - b / 2, y));
  EXPECT_EQ(2, HitCode(*main, 50, y));
  EXPECT_EQ(9, HitCode(*main, 1, 150));  // the left edge sizes
  EXPECT_EQ(1, HitCode(*main, 200, 150));

  QVWindow::Pointer dialog = Shown({5, 20, 3, 6});
  EXPECT_EQ(15, HitCode(*main, right - b / 2, y));
  EXPECT_EQ(15, HitCode(*main, right - b - b / 2, y));
  EXPECT_EQ(15, HitCode(*main, right - 2 * b - b / 2, y));
  EXPECT_EQ(2, HitCode(*main, 50, y));
}

TEST_F(QVWindowTest, ClickOnTheCloseButtonClosesTheWindow) {
  QVWindow::Pointer window = QVWindow::Create({1, kFramedStyle, 1, 0});
  window->SetFrame(SRect{0, 0, 400, 300});
  window->SetVisible(true);
  Drain();
  const int32_t t = window->GetTitleBarHeight();
  m_backEnd->MovePointer(400 - 5 - (t - 5) / 2, t / 2 + 2);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_TRUE(window->IsDestroyed());
}

TEST_F(QVWindowTest, RolledUpWindowSizesOnlyHorizontally) {
  QVWindow::Pointer window = QVWindow::Create({1, kFramedStyle, 1, QVWindow::kBehaviourRollUp});
  window->SetFrame(SRect{0, 0, 400, 300});
  window->SetStoredSize(100, 80);
  window->SetMaximumSize(900, 700);
  window->SetVisible(true);
  window->Minimize();
  Drain();
  EXPECT_TRUE(window->IsRolledUp());
  EXPECT_TRUE(window->IsMinimized());
  const int32_t collapsed = window->GetTitleBarHeight() + 5;  // the title bar and the bottom edge
  EXPECT_EQ((SRect{0, 0, 400, collapsed}), window->GetFrame());
  SNativeWindow* native = window->GetNativeWindow();
  EXPECT_EQ(collapsed, native->minTrackHeight);
  EXPECT_EQ(collapsed, native->maxTrackHeight);
  EXPECT_EQ(100, native->minTrackWidth);
  EXPECT_EQ(900, native->maxTrackWidth);
  // Over the bottom edge the rolled-up window answers caption, over its corners' side arms
  // it sizes left and right.
  EXPECT_EQ(2, HitCode(*window, 200, collapsed - 2));
  window->Restore();
  Drain();
  EXPECT_FALSE(window->IsRolledUp());
  EXPECT_EQ((SRect{0, 0, 400, 300}), window->GetFrame());
  EXPECT_EQ(80, native->minTrackHeight);
  EXPECT_EQ(700, native->maxTrackHeight);
}

TEST_F(QVWindowTest, WindowWithoutEdgesAndTitleBarGivesItsClientTheWholeRoot) {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleNoEdges, 1, 0});
  window->SetFrame(SRect{0, 0, 300, 200});
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetClientView()->GetFrame());
  QVWindow::Pointer edged = QVWindow::Create({1, QVWindow::kStyleResizable, 1, 0});
  edged->SetFrame(SRect{0, 0, 300, 200});
  EXPECT_EQ((SRect{5, 5, 295, 195}), edged->GetClientView()->GetFrame());
}

TEST_F(QVWindowTest, MainFrameCaptionNamesTheProduct) {
  QVWindow::SetApplicationName(QVString("Fennivale"));
  QVWindow::Pointer frame = QVWindow::Create({1, kFramedStyle, 7, 0});
  frame->SetTitle(QVString(""));
  EXPECT_EQ(QVString("Fennivale"), frame->GetTitleBar()->GetCaption());
  frame->SetTitle(QVString("Page 1"));
  EXPECT_EQ(QVString("Page 1 - Fennivale"), frame->GetTitleBar()->GetCaption());
  QVWindow::Pointer floating = QVWindow::Create({1, kFramedStyle, 1, 0});
  floating->SetTitle(QVString("Layers"));
  EXPECT_EQ(QVString("Layers"), floating->GetTitleBar()->GetCaption());
  QVWindow::SetApplicationName(QVString(""));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

// The in-memory screen: (0, 0)-(1920, 1080) with the work area (0, 0)-(1920, 1040).
TEST_F(QVWindowTest, CentringSharesTheFreeSpaceAndHoldsTheFrameInTheWorkArea) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->SetFrame(SRect{5, 5, 405, 345});
  window->CenterOnOwner();
  EXPECT_EQ((SRect{760, 350, 1160, 690}), window->GetFrame());
  window->CenterOnOwnerHigh();
  EXPECT_EQ((SRect{760, 233, 1160, 573}), window->GetFrame());  // 700 free: 233 above, 467 below
  window->SetFrame(SRect{0, 0, 2000, 300});                     // wider than the work area
  window->CenterOnOwner();
  EXPECT_EQ((SRect{0, 370, 2000, 670}), window->GetFrame());
}

TEST_F(QVWindowTest, FittingMovesAFrameBackIntoTheWorkArea) {
  struct SCase {
    SRect frame;
    SRect fitted;
  };
  const SCase cases[] = {
      {SRect{1800, 1000, 2000, 1100}, SRect{1720, 940, 1920, 1040}},  // past the right and bottom
      {SRect{-50, -20, 150, 80}, SRect{0, 0, 200, 100}},              // before the left and top
      {SRect{100, 100, 300, 200}, SRect{100, 100, 300, 200}},         // inside already
  };
  for (const SCase& c : cases) {
    QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
    window->SetFrame(c.frame);
    window->FitIntoOwnerMonitor();
    EXPECT_EQ(c.fitted, window->GetFrame());
  }
}

TEST_F(QVWindowTest, KeepingTheTitleBarOnScreenMovesOnlyAsFarAsItMust) {
  constexpr uint32_t kTitled = QVWindow::kStyleResizable | QVWindow::kStyleCaption;
  struct SCase {
    uint32_t style;
    SRect frame;
    SRect kept;
  };
  // The title bar is 24 pixels high; without one 30 pixels must stay reachable.
  const SCase cases[] = {
      {kTitled, SRect{100, -50, 500, 250}, SRect{100, 0, 500, 300}},        // top above the area
      {kTitled, SRect{100, 1030, 500, 1330}, SRect{100, 1016, 500, 1316}},  // bar below the area
      {kTitled, SRect{-350, 100, 50, 400}, SRect{-300, 100, 100, 400}},     // 100 pixels reach in
      {kTitled, SRect{1850, 100, 2250, 400}, SRect{1820, 100, 2220, 400}},  // from the right
      {kTitled, SRect{100, 100, 500, 400}, SRect{100, 100, 500, 400}},      // reachable already
      {0, SRect{100, 1020, 500, 1320}, SRect{100, 1010, 500, 1310}},        // no title bar
      {0, SRect{-50, 100, 10, 200}, SRect{0, 100, 60, 200}},                // narrower than 100
  };
  for (const SCase& c : cases) {
    QVWindow::Pointer window = QVWindow::Create({1, c.style, 1, 0});
    window->SetFrame(c.frame);
    window->KeepTitleBarOnScreen();
    EXPECT_EQ(c.kept, window->GetFrame()) << c.frame.left << "," << c.frame.top;
  }
}

TEST_F(QVWindowTest, ContentViewSizesTheWindowAroundItsClientView) {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleResizable | QVWindow::kStyleCaption, 1, 0});
  window->SetFrame(SRect{10, 20, 110, 120});
  auto content = QVView::Create();
  content->Move(SRect{7, 9, 307, 209});
  window->SetContentView(content);
  // Edges of 5 pixels at the sides and the bottom, the 24-pixel title bar at the top.
  EXPECT_EQ((SRect{10, 20, 320, 249}), window->GetFrame());
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetClientView()->GetBounds());
  EXPECT_EQ((SRect{0, 0, 300, 200}), content->GetFrame());
  EXPECT_EQ(window->GetClientView(), content->GetParent());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

class TitleLookup : public QVResourceLookup {
 public:
  void GetString(QVString& out, uint32_t id) override {
    out = id == 0x10002 ? QVString("Brushes") : QVString();
  }
  uint32_t GetCommandID(uint32_t) override { return 0; }
};

TEST_F(QVWindowTest, LayoutSectionGivesIdTitleAndScaledClientRectangle) {
  MemoryResourceRecord properties;
  properties.SetID(1, 7).SetID(2, 0x10002).SetRect(3, SRect{10, 20, 110, 70});
  MemoryResourceRecord section("QVWindow");
  section.SetRecord(1, properties);
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->LoadFromResource(section, std::make_shared<TitleLookup>());
  EXPECT_EQ(7, window->GetResourceID());
  EXPECT_EQ(QVString("Brushes"), window->GetTitle());
  // The client area takes the scaled size inside the one-pixel edges of the frame.
  EXPECT_EQ((SRect{10, 20, 10 + ScaleToDisplayX(100) + 2, 20 + ScaleToDisplayY(50) + 2}), window->GetFrame());
  EXPECT_EQ((SRect{0, 0, ScaleToDisplayX(100), ScaleToDisplayY(50)}), window->GetClientRect());

  QVWindow::Pointer untouched = QVWindow::Create({1, 0, 1, 0});
  const SRect before = untouched->GetFrame();
  MemoryResourceRecord other("QVView");
  other.SetRecord(1, properties);
  untouched->LoadFromResource(other, std::make_shared<TitleLookup>());
  EXPECT_EQ(0, untouched->GetResourceID());
  EXPECT_EQ(before, untouched->GetFrame());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVWindowTest, ToolTipTextComesFromTheRootsAnswer) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  uint64_t askedTool = 0;
  window->GetRootView()->GetEventSender().ConnectEvent(ToolTipRequestEvent.GetID(), [&](QVEvent& event) {
    QVToolTipEventParameter request(event);
    askedTool = request.GetNativeContext();
    if (request.GetWindowPosition().x < 100) request.SetText(QVString("Pen"));
    request.WriteToEvent(event);
    return 1u;
  });
  Legacy::SNativeToolTipParam param;
  param.toolId = 12;
  param.x = 40;
  param.y = 40;
  QVWindow::Callbacks().OnToolTipText(window->GetNativeWindow(), &param);
  EXPECT_EQ(12u, askedTool);
  ASSERT_NE(nullptr, param.text);
  EXPECT_EQ(QVString("Pen"), *param.text);
  Legacy::SNativeToolTipParam unanswered;
  unanswered.x = 300;
  QVWindow::Callbacks().OnToolTipText(window->GetNativeWindow(), &unanswered);
  EXPECT_EQ(nullptr, unanswered.text);
}

TEST_F(QVWindowTest, WindowCreatedMaximisedRestoresToItsGivenFrame) {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleResizable, 1, 0});
  window->SetFrame(SRect{100, 100, 500, 400});
  window->Maximize();
  window->SetVisible(true);
  Drain();
  EXPECT_TRUE(window->IsMaximized());
  window->Restore();
  Drain();
  EXPECT_EQ((SRect{100, 100, 500, 400}), window->GetFrame());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

class CapturingView : public QVView {
 public:
  void OnCaptureLost(QVEvent&) override { ++lost; }
  int lost = 0;
};

TEST_F(QVWindowTest, ViewHoldingTheCaptureHearsOfItsLossAndLetsGo) {
  QVWindow::Pointer window = Shown({1, 0, 1, 0});
  auto view = QVView::MakeShared<CapturingView>();
  window->AddView(view);
  view->Move(SRect{0, 0, 50, 50});
  ASSERT_EQ(1, view->SetCapture());
  EXPECT_EQ(view, window->GetRootView()->GetCaptureView());
  window->ReleaseMouse();
  Drain();
  EXPECT_EQ(1, view->lost);
  EXPECT_EQ(nullptr, window->GetRootView()->GetCaptureView());
  EXPECT_EQ(0, window->GetCaptureCount());
}

}  // namespace
}  // namespace Quivane
