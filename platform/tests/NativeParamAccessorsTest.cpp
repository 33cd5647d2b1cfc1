#include <gtest/gtest.h>

#include <numbers>

#include "platform/api/NativeParamAccessors.h"
#include "platform/api/QVDropData.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

TEST(NativeParamAccessorsTest, NullRecordsAnswerZeroAndLeaveOutputs) {
  int32_t value = 77;
  double d = 5;
  EXPECT_EQ(NativeParamGetKind(static_cast<const SNativeMouseParam*>(nullptr), value), 0);
  EXPECT_EQ(NativeParamGetValue(static_cast<const SNativeCloseParam*>(nullptr), value), 0);
  EXPECT_EQ(NativeParamGetFourth(static_cast<const SNativeKeyParam*>(nullptr), value), 0);
  EXPECT_EQ(NativeParamGetWheel(nullptr, d), 0);
  EXPECT_EQ(NativeParamSetFifth(nullptr, 3), 0);
  EXPECT_EQ(NativeParamIsGesture(nullptr), 0);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(d, 5);
}

TEST(NativeParamAccessorsTest, SharedNamesReachTheFieldOfEachRecord) {
  SNativeKeyParam key;
  key.kind = 1;
  key.keyCode = 0x41;
  key.character = 'a';
  key.repeat = 2;
  key.modifiers = 6;
  SNativeMouseParam mouse;
  mouse.buttons = 5;
  mouse.modifiers = 4;
  mouse.hitCode = 13;
  SNativeHitTestParam hit;
  hit.defaultCode = 2;
  SNativeShowActivateParam show{2, 1, 0};
  int32_t v = 0;
  ASSERT_EQ(NativeParamGetValue(&key, v), 1);
  EXPECT_EQ(v, 0x41);
  NativeParamGetThird(&key, v);
  EXPECT_EQ(v, 'a');
  NativeParamGetFourth(&key, v);
  EXPECT_EQ(v, 2);
  NativeParamGetModifiers(&key, v);
  EXPECT_EQ(v, 6);
  NativeParamGetFourth(&mouse, v);
  EXPECT_EQ(v, 5);
  // The tenth field of a pointer record is its hit code, not its modifiers.
  NativeParamGetModifiers(&mouse, v);
  EXPECT_EQ(v, 13);
  NativeParamGetFourth(&hit, v);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(NativeParamSetFifth(&hit, 9), 1);
  EXPECT_EQ(hit.code, 9);
  NativeParamGetThird(&show, v);
  EXPECT_EQ(v, 0);
  NativeParamGetValue(&show, v);
  EXPECT_EQ(v, 1);
  SNativeCloseParam close;
  ASSERT_EQ(NativeParamSetValue(&close, 0), 1);
  EXPECT_EQ(close.proceed, 0);
  ASSERT_EQ(NativeParamSetKind(&close, 2), 1);
  EXPECT_EQ(close.kind, 2);
}

TEST(NativeParamAccessorsTest, MoveSizeRectOnlyWhileMovingOrSizing) {
  struct SCase {
    int32_t kind;
    int32_t answer;
    int32_t changed;
  };
  const SRect stored{10, 20, 110, 220};
  const SRect other{0, 0, 50, 60};
  for (SCase c : {SCase{1, 1, 1}, SCase{2, 0, 0}, SCase{3, 1, 1}, SCase{4, 0, 0}, SCase{5, 0, 0}}) {
    SNativeMoveSizeParam p;
    p.kind = c.kind;
    p.rect = stored;
    EXPECT_EQ(NativeParamSetMoveSizeRect(&p, other), c.answer) << c.kind;
    EXPECT_EQ(p.changed, c.changed) << c.kind;
    EXPECT_EQ(p.rect, c.answer ? other : stored) << c.kind;
    SRect read{};
    EXPECT_EQ(NativeParamGetMoveSizeRect(&p, read), c.answer) << c.kind;
  }
  SNativeMoveSizeParam same;
  same.kind = 3;
  same.rect = stored;
  EXPECT_EQ(NativeParamSetMoveSizeRect(&same, stored), 1);
  EXPECT_EQ(same.changed, 0);
  int32_t edge = 0;
  same.edge = 8;
  EXPECT_EQ(NativeParamGetSizingEdge(&same, edge), 1);
  EXPECT_EQ(edge, 8);
  same.kind = 1;
  EXPECT_EQ(NativeParamGetSizingEdge(&same, edge), 0);
}

TEST(NativeParamAccessorsTest, ControlIdOnlyForChildPaints) {
  SNativePaintParam p;
  p.controlId = 42;
  int32_t id = 9;
  EXPECT_EQ(NativeParamGetControlId(&p, id), 0);
  EXPECT_EQ(id, 0);
  p.kind = 2;
  EXPECT_EQ(NativeParamGetControlId(&p, id), 1);
  EXPECT_EQ(id, 42);
}

TEST(NativeParamAccessorsTest, WheelDeltasInNotches) {
  SNativeMouseParam p;
  p.wheel = -240;
  p.horizontalWheel = 60;
  double wheel = 0, hwheel = 0, third = 1;
  NativeParamGetWheel(&p, wheel);
  NativeParamGetHWheel(&p, hwheel);
  NativeParamGetThirdWheel(&p, third);
  EXPECT_DOUBLE_EQ(wheel, -2.0);
  EXPECT_DOUBLE_EQ(hwheel, 0.5);
  EXPECT_DOUBLE_EQ(third, 0.0);
}

TEST(NativeParamAccessorsTest, GestureAnglesFallJustShortOfAFullTurn) {
  SNativeGestureParam p;
  p.startArgument = 0;
  p.argument = 65535;
  double start = 0, angle = 0;
  ASSERT_EQ(NativeParamGetStartAngle(&p, start), 1);
  ASSERT_EQ(NativeParamGetAngle(&p, angle), 1);
  EXPECT_NEAR(start, -359.9999996, 1e-6);
  EXPECT_NEAR(angle, 359.9999996, 1e-6);
  EXPECT_GT(start, -360.0);
  // The middle of the range is no rotation, within the constants' eight decimals.
  p.argument = 65535 / 2;
  NativeParamGetAngle(&p, angle);
  EXPECT_NEAR(angle, -180.0 / 65535 * 2, 1e-3);
}

TEST(NativeParamAccessorsTest, TimerTimeAndToolTipText) {
  SNativeTimerParam timer{1, 1500};
  QVTimeSecond time;
  ASSERT_EQ(NativeParamGetTimerTime(&timer, time), 1);
  EXPECT_EQ(time.GetNanoseconds(), 1'500'000'000);
  SNativeToolTipParam tip;
  auto before = tip.text;
  ASSERT_EQ(ToolTipParamSetText(&tip, QVString(u"Pen")), 1);
  ASSERT_TRUE(tip.text);
  EXPECT_NE(tip.text, before);
  EXPECT_EQ(*tip.text, QVString(u"Pen"));
}

TEST(NativeParamAccessorsTest, BoardRequestAndReplyAreTheTwoTexts) {
  SNativeBoardParam board;
  board.request = QVString(u"ask");
  QVString text;
  NativeParamGetText(&board, text);
  EXPECT_EQ(text, QVString(u"ask"));
  NativeParamSetSecondText(&board, QVString(u"answer"));
  EXPECT_EQ(board.reply, QVString(u"answer"));
}

class QVListedDropData : public QVDropData {
 public:
  bool HasKind(int32_t kind) override { return kind == 3; }
  void GetKinds(std::vector<int32_t>& kinds) override { kinds = {3, 7}; }
  void ReadFilePaths(std::vector<QVString>& paths) override { paths = {QVString(u"/tmp/a.png")}; }
  void ReadPrivateData(std::vector<uint8_t>&, int32_t) override {}
};

TEST(NativeParamAccessorsTest, DropReadersAskTheDraggedData) {
  QVListedDropData data;
  SNativeDropParam p;
  int32_t has = 5;
  EXPECT_EQ(DropParamHasKind(&p, has, 3), 0);  // no data
  EXPECT_EQ(has, 5);
  p.dataObject = &data;
  EXPECT_EQ(DropParamHasKind(&p, has, 3), 1);
  EXPECT_EQ(has, 1);
  DropParamHasKind(&p, has, 4);
  EXPECT_EQ(has, 0);
  std::vector<int32_t> kinds;
  DropParamGetKinds(&p, kinds);
  EXPECT_EQ(kinds, (std::vector<int32_t>{3, 7}));
  std::vector<QVString> paths;
  DropParamReadFilePaths(&p, paths);
  ASSERT_EQ(paths.size(), 1u);
  std::vector<uint8_t> bytes{1, 2};
  DropParamReadPrivateData(&p, bytes, 9);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
}

}  // namespace
