#include <gtest/gtest.h>

#include "platform/headless/QVScriptedDragLoop.h"

namespace Quivane {
namespace {

SDragPointerState Pointer(int32_t buttons, int32_t modifiers = 0, int32_t escape = 0) {
  SDragPointerState state;
  state.screenX = 10.5;
  state.screenY = 20.0;
  state.buttons = buttons;
  state.modifierKeys = modifiers;
  state.escapePressed = escape;
  return state;
}

TEST(DefaultDragQueryContinueTest, EscapeCancelsLeftUpDrops) {
  EXPECT_EQ(1, DefaultDragQueryContinue(Pointer(1)));
  EXPECT_EQ(1, DefaultDragQueryContinue(Pointer(3)));
  EXPECT_EQ(2, DefaultDragQueryContinue(Pointer(0)));
  EXPECT_EQ(2, DefaultDragQueryContinue(Pointer(2)));
  EXPECT_EQ(3, DefaultDragQueryContinue(Pointer(1, 0, 1)));
  EXPECT_EQ(3, DefaultDragQueryContinue(Pointer(0, 4, 1)));
}

TEST(ChooseDragEffectTest, OnlyAllowedEffectsAreTaken) {
  EXPECT_EQ(2, ChooseDragEffect(3, 7));
  EXPECT_EQ(1, ChooseDragEffect(3, 1));
  EXPECT_EQ(4, ChooseDragEffect(4, 5));
  EXPECT_EQ(0, ChooseDragEffect(4, 3));
  EXPECT_EQ(0, ChooseDragEffect(0, 7));
}

TEST(QVScriptedDragLoopTest, WithoutAnswersTheSystemDefaultDrops) {
  QVScriptedDragLoop loop({{Pointer(1), 4}, {Pointer(1), 4}, {Pointer(0), 4}});
  loop.SetFormatsReadAtDrop({77, 78});
  SDragLoopCallbacks callbacks;
  int32_t progress = 0;
  callbacks.progress = [&](const SDragPointerState& state) {
    EXPECT_EQ(10.5, state.screenX);
    ++progress;
  };
  callbacks.requestData = [](int32_t format, QVData& out) {
    if (format != 77) return false;
    out.Assign("ab", 2);
    return true;
  };
  EXPECT_EQ(4, loop.Run({77, 5}, 5, callbacks));
  const auto& record = loop.GetRecord();
  EXPECT_EQ(3, progress);
  EXPECT_EQ((std::vector<int32_t>{77, 5}), record.offeredFormats);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 2}), record.answers);
  EXPECT_EQ((std::vector<int32_t>{3, 3}), record.feedbackEffects) << "link is reported as 3";
  ASSERT_EQ(1u, record.dropData.size());
  EXPECT_EQ(77, record.dropData[0].first);
  EXPECT_EQ(2, record.dropData[0].second.GetSize());
}

TEST(QVScriptedDragLoopTest, SourceAnswersDecide) {
  QVScriptedDragLoop loop({{Pointer(1), 2}, {Pointer(1), 2}, {Pointer(1), 2}});
  SDragLoopCallbacks callbacks;
  int32_t asked = 0;
  callbacks.queryContinue = [&](const SDragPointerState&) { return ++asked == 2 ? 2 : 1; };
  callbacks.giveFeedback = [](const SDragPointerState&, int32_t effect) { return effect == 2 ? 1 : 0; };
  EXPECT_EQ(2, loop.Run({1}, 2, callbacks));
  EXPECT_EQ((std::vector<int32_t>{1, 2}), loop.GetRecord().answers);
  EXPECT_EQ((std::vector<int32_t>{1}), loop.GetRecord().defaultCursorFlags);

  callbacks.queryContinue = [](const SDragPointerState&) { return 3; };
  EXPECT_EQ(0, loop.Run({1}, 2, callbacks));
}

TEST(QVScriptedDragLoopTest, DropOnATargetThatTakesNothingAndFailedStartGiveZero) {
  QVScriptedDragLoop refusing({{Pointer(0), 4}});
  EXPECT_EQ(0, refusing.Run({1}, 3, SDragLoopCallbacks{}));
  QVScriptedDragLoop endless({{Pointer(1), 1}});
  EXPECT_EQ(0, endless.Run({1}, 1, SDragLoopCallbacks{})) << "a script that ends without a drop cancels";
  QVScriptedDragLoop broken({{Pointer(0), 1}});
  broken.SetCannotStart(true);
  EXPECT_EQ(0, broken.Run({1}, 1, SDragLoopCallbacks{}));
  EXPECT_EQ(1, broken.GetRunCount());
}

TEST(QVDragLoopTest, InstalledLoopIsShared) {
  auto loop = std::make_shared<QVScriptedDragLoop>(std::vector<QVScriptedDragLoop::SStep>{});
  SetDragLoop(loop);
  EXPECT_EQ(loop, GetDragLoop());
  SetDragLoop(nullptr);
  EXPECT_EQ(nullptr, GetDragLoop());
}

}  // namespace
}  // namespace Quivane
