#include <gtest/gtest.h>

#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

constexpr uint32_t kKeyA = 65;
constexpr uint32_t kKeyB = 66;
constexpr uint32_t kKeyC = 67;

QVEvent MakeKeyEvent(const QVNamedIdentifier& id, uint32_t keyCode, uint32_t modifiers = 0,
                     int32_t repeat = 1) {
  QVKeyboardEventParameter key(id.GetID());
  key.SetKeyCode(keyCode);
  key.SetModifierKeys(modifiers);
  key.SetRepeat(repeat);
  QVEvent event;
  key.WriteToEvent(event);
  return event;
}

// Records the key-ups a dispatcher's handler receives.
struct KeyUpRecorder {
  std::vector<uint32_t> codes;
  std::vector<int32_t> repeats;
  QVConnection ConnectTo(QVKeyboardDispatcher& dispatcher) {
    return dispatcher.Connect(KeyUpEvent.GetID(), QVEventHandler([this](QVEvent& event) -> uint32_t {
                                const QVKeyboardEventParameter key(event);
                                codes.push_back(key.GetKeyCode());
                                repeats.push_back(key.GetRepeat());
                                return 1;
                              }));
  }
};

class QVKeyboardDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    ReleaseAllSharedKeys();
  }
  void TearDown() override { ReleaseAllSharedKeys(); }

  static void ReleaseAllSharedKeys() {
    for (uint32_t code = 0; code < 256; ++code) TrackKeyboardEvent(MakeKeyEvent(KeyUpEvent, code));
  }
};

TEST_F(QVKeyboardDispatcherTest, OnlyTheFrontReceives) {
  QVKeyboardDispatcher application(0, 1, 0);
  int applicationCalls = 0;
  application.Connect(KeyDownEvent.GetID(), QVEventHandler([&](QVEvent&) -> uint32_t {
                        ++applicationCalls;
                        return 1;
                      }));
  {
    QVKeyboardDispatcher editor(0, 0, 1);
    int editorCalls = 0;
    editor.Connect(KeyDownEvent.GetID(), QVEventHandler([&](QVEvent&) -> uint32_t {
                     ++editorCalls;
                     return 1;
                   }));
    EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &editor);
    QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
    EXPECT_EQ(DispatchKeyboardEvent(down), 1u);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(applicationCalls, 0);
  }
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &application);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyB);
  EXPECT_EQ(DispatchKeyboardEvent(down), 1u);
  EXPECT_EQ(applicationCalls, 1);
}

TEST_F(QVKeyboardDispatcherTest, KeyReleasedUnderAnotherDispatcherIsReportedOnceOnReturn) {
  QVKeyboardDispatcher application(0, 1, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(application);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  DispatchKeyboardEvent(down);
  EXPECT_TRUE(application.IsKeyDown(kKeyA));
  {
    QVKeyboardDispatcher editor(0, 0, 1);
    QVEvent up = MakeKeyEvent(KeyUpEvent, kKeyA);
    DispatchKeyboardEvent(up);
    EXPECT_TRUE(recorder.codes.empty());
  }
  EXPECT_EQ(recorder.codes, (std::vector<uint32_t>{kKeyA}));
  EXPECT_EQ(recorder.repeats, (std::vector<int32_t>{1}));
  EXPECT_FALSE(application.IsKeyDown(kKeyA));
  SyncFrontKeys();
  EXPECT_EQ(recorder.codes.size(), 1u);
}

TEST_F(QVKeyboardDispatcherTest, WithoutReleaseFlagTheEntryIsClearedSilently) {
  QVKeyboardDispatcher quiet(0, 0, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(quiet);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  DispatchKeyboardEvent(down);
  {
    QVKeyboardDispatcher editor(0, 0, 1);
    QVEvent up = MakeKeyEvent(KeyUpEvent, kKeyA);
    DispatchKeyboardEvent(up);
  }
  EXPECT_TRUE(recorder.codes.empty());
  EXPECT_FALSE(quiet.IsKeyDown(kKeyA));
}

TEST_F(QVKeyboardDispatcherTest, KeysStillDownAreNotReported) {
  QVKeyboardDispatcher application(0, 1, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(application);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  DispatchKeyboardEvent(down);
  { QVKeyboardDispatcher editor(0, 0, 1); }
  EXPECT_TRUE(recorder.codes.empty());
  EXPECT_TRUE(application.IsKeyDown(kKeyA));
}

TEST_F(QVKeyboardDispatcherTest, LinkingAtTheFrontReportsReleasedKeysInAscendingOrder) {
  QVKeyboardDispatcher first(0, 1, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(first);
  for (uint32_t code : {kKeyC, kKeyA, kKeyB}) {
    QVEvent down = MakeKeyEvent(KeyDownEvent, code);
    DispatchKeyboardEvent(down);
  }
  QVKeyboardDispatcher second(0, 0, 0);
  // A window consumed these releases: only the shared table hears of them.
  TrackKeyboardEvent(MakeKeyEvent(KeyUpEvent, kKeyC));
  TrackKeyboardEvent(MakeKeyEvent(KeyUpEvent, kKeyA));
  first.MoveToFront();
  EXPECT_EQ(recorder.codes, (std::vector<uint32_t>{kKeyA, kKeyC}));
  EXPECT_TRUE(first.IsKeyDown(kKeyB));
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &first);
}

TEST_F(QVKeyboardDispatcherTest, UnlinkingWithoutReportLeavesTheNewFrontAlone) {
  QVKeyboardDispatcher application(0, 1, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(application);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  DispatchKeyboardEvent(down);
  QVKeyboardDispatcher editor(0, 0, 1);
  QVEvent up = MakeKeyEvent(KeyUpEvent, kKeyA);
  DispatchKeyboardEvent(up);
  editor.Unlink(false);
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &application);
  EXPECT_TRUE(recorder.codes.empty());
  SyncFrontKeys();
  EXPECT_EQ(recorder.codes, (std::vector<uint32_t>{kKeyA}));
}

TEST_F(QVKeyboardDispatcherTest, UnlinkingAMiddleDispatcherJoinsItsNeighbours) {
  QVKeyboardDispatcher oldest(0, 0, 0);
  QVKeyboardDispatcher middle(0, 0, 0);
  QVKeyboardDispatcher newest(0, 0, 0);
  middle.Unlink(true);
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &newest);
  newest.Unlink(true);
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &oldest);
  middle.Unlink(true);  // not linked: nothing happens
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), &oldest);
}

TEST_F(QVKeyboardDispatcherTest, StandaloneDispatcherStaysOutOfTheChain) {
  QVKeyboardDispatcher standalone(1, 0, 1);
  EXPECT_EQ(QVKeyboardDispatcher::GetFront(), nullptr);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  EXPECT_FALSE(WantsKeyboardEvent(down));
  EXPECT_TRUE(AllowsShortcut(MakeKeyEvent(KeyDownEvent, kKeyA)));
}

TEST_F(QVKeyboardDispatcherTest, CodesOf256AndMoreAreDeliveredButNotRecorded) {
  QVKeyboardDispatcher application(0, 1, 0);
  std::vector<uint32_t> delivered;
  application.Connect(KeyDownEvent.GetID(), QVEventHandler([&](QVEvent& event) -> uint32_t {
                        delivered.push_back(QVKeyboardEventParameter(event).GetKeyCode());
                        return 1;
                      }));
  QVEvent down = MakeKeyEvent(KeyDownEvent, 256 + kKeyA);
  EXPECT_EQ(application.Dispatch(down), 1u);
  EXPECT_EQ(delivered, (std::vector<uint32_t>{256 + kKeyA}));
  EXPECT_FALSE(application.IsKeyDown(kKeyA));
  EXPECT_FALSE(IsSharedKeyDown(kKeyA));
  TrackKeyboardEvent(MakeKeyEvent(KeyDownEvent, 256 + kKeyB));
  EXPECT_FALSE(IsSharedKeyDown(kKeyB));
}

TEST_F(QVKeyboardDispatcherTest, NonKeyboardEventsAreRefusedAndChangeNothing) {
  QVKeyboardDispatcher application(0, 1, 0);
  int calls = 0;
  application.Connect(MouseMoveEvent.GetID(), QVEventHandler([&](QVEvent&) -> uint32_t {
                        ++calls;
                        return 1;
                      }));
  QVEvent mouse(MouseMoveEvent.GetID());
  EXPECT_EQ(application.Dispatch(mouse), 0u);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(WantsKeyboardEvent(mouse));
}

TEST_F(QVKeyboardDispatcherTest, InputMethodEventsAreWantedAndDelivered) {
  QVKeyboardDispatcher application(0, 1, 0);
  application.Connect(InputMethodEvent4.GetID(), QVEventHandler([](QVEvent& event) -> uint32_t {
                        QVInputMethodEventParameter request(event);
                        request.SetAnswer(1);
                        request.WriteToEvent(event);
                        return 1;
                      }));
  QVEvent event;
  QVInputMethodEventParameter(InputMethodEvent4.GetID()).WriteToEvent(event);
  EXPECT_TRUE(WantsKeyboardEvent(event));
  EXPECT_EQ(DispatchKeyboardEvent(event), 1u);
  EXPECT_EQ(QVInputMethodEventParameter(event).GetAnswer(), 1);
  QVEvent unknownRequest;  // a request of no known kind has id 0
  EXPECT_FALSE(WantsKeyboardEvent(unknownRequest));
}

TEST_F(QVKeyboardDispatcherTest, EmptyChainDeliversNothing) {
  ASSERT_EQ(QVKeyboardDispatcher::GetFront(), nullptr);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  EXPECT_EQ(DispatchKeyboardEvent(down), 0u);
  EXPECT_FALSE(WantsKeyboardEvent(down));
  SyncFrontKeys();  // nothing to report to
}

TEST_F(QVKeyboardDispatcherTest, ShortcutsUnderAnEditorNeedCtrlOrAlt) {
  QVKeyboardDispatcher application(0, 1, 0);
  const struct {
    uint32_t modifiers;
    bool underEditor;
  } cases[] = {{0, false},
               {kModifierShift, false},
               {kModifierCtrl, true},
               {kModifierAlt, true},
               {kModifierCtrl | kModifierShift, true},
               {kModifierAlt | kModifierShift, true}};
  for (const auto& c : cases) {
    EXPECT_TRUE(AllowsShortcut(MakeKeyEvent(KeyDownEvent, kKeyA, c.modifiers))) << c.modifiers;
  }
  QVKeyboardDispatcher editor(0, 0, 1);
  for (const auto& c : cases) {
    EXPECT_EQ(AllowsShortcut(MakeKeyEvent(KeyDownEvent, kKeyA, c.modifiers)), c.underEditor) << c.modifiers;
  }
  EXPECT_TRUE(AllowsShortcut(QVEvent(MouseMoveEvent.GetID())));
}

TEST_F(QVKeyboardDispatcherTest, TrackingChangesTheSharedTableOnlyOnFirstPresses) {
  TrackKeyboardEvent(MakeKeyEvent(KeyDownEvent, kKeyA, 0, 2));
  EXPECT_FALSE(IsSharedKeyDown(kKeyA));
  TrackKeyboardEvent(MakeKeyEvent(KeyDownEvent, kKeyA, 0, 1));
  EXPECT_TRUE(IsSharedKeyDown(kKeyA));
  TrackKeyboardEvent(MakeKeyEvent(KeyCharEvent, kKeyA));
  EXPECT_TRUE(IsSharedKeyDown(kKeyA));
  TrackKeyboardEvent(MakeKeyEvent(KeyUpEvent, kKeyA, 0, 5));
  EXPECT_FALSE(IsSharedKeyDown(kKeyA));
}

TEST_F(QVKeyboardDispatcherTest, KeyTakenByAWindowIsNotReleasedForTheDispatcher) {
  QVKeyboardDispatcher application(0, 1, 0);
  KeyUpRecorder recorder;
  recorder.ConnectTo(application);
  QVEvent down = MakeKeyEvent(KeyDownEvent, kKeyA);
  DispatchKeyboardEvent(down);
  // A window took a repeated key-down: the shared table keeps the key down.
  TrackKeyboardEvent(MakeKeyEvent(KeyDownEvent, kKeyA, 0, 2));
  SyncFrontKeys();
  EXPECT_TRUE(recorder.codes.empty());
  TrackKeyboardEvent(MakeKeyEvent(KeyUpEvent, kKeyA));
  SyncFrontKeys();
  EXPECT_EQ(recorder.codes, (std::vector<uint32_t>{kKeyA}));
}

}  // namespace
}  // namespace Quivane
