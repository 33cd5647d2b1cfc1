#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/HeldModifiers.h"
#include "appcore/input/KeyEventConversion.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class KeyboardEventParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { SetHeldModifiersProbe(nullptr); }
};

class PlainView : public QVViewInterface {
 public:
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return valueStore; }
  QVVault valueStore;
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
};

const QVNamedIdentifier* const kInputMethodEvents[] = {
    &InputMethodEvent1, &InputMethodEvent2,  &InputMethodEvent3,  &InputMethodEvent4,
    &InputMethodEvent5, &InputMethodEvent6,  &InputMethodEvent7,  &InputMethodEvent8,
    &InputMethodEvent9, &InputMethodEvent10, &InputMethodEvent11, &InputMethodEvent12};

TEST_F(KeyboardEventParametersTest, KeyboardRecordRoundTrips) {
  QVKeyboardEventParameter written(KeyDownEvent.GetID());
  written.SetKeyCode(65);
  written.SetCharacter(0x3042);
  written.SetModifierKeys(kModifierCtrl);
  written.SetRepeat(3);
  QVEvent event;
  written.WriteToEvent(event);
  const QVKeyboardEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), KeyDownEvent.GetID());
  EXPECT_EQ(read.GetKeyCode(), 65u);
  EXPECT_EQ(read.GetCharacter(), 0x3042u);
  EXPECT_EQ(read.GetModifierKeys(), kModifierCtrl);
  EXPECT_EQ(read.GetRepeat(), 3);
}

TEST_F(KeyboardEventParametersTest, KeyboardParameterReadFromAnInputMethodEventIsEmpty) {
  QVInputMethodEventParameter request(InputMethodEvent3.GetID());
  request.SetAnswer(1);
  QVEvent event;
  request.WriteToEvent(event);
  QVKeyboardEventParameter key(KeyUpEvent.GetID());
  key.SetKeyCode(9);
  key.SetRepeat(1);
  key.ReadFromEvent(event);
  EXPECT_EQ(key.GetEventID(), 0);
  EXPECT_EQ(key.GetKeyCode(), 0u);
  EXPECT_EQ(key.GetCharacter(), 0u);
  EXPECT_EQ(key.GetModifierKeys(), 0u);
  EXPECT_EQ(key.GetRepeat(), 0);
  QVEvent written(InputMethodEvent3.GetID());
  key.WriteToEvent(written);
  EXPECT_EQ(written.GetEventID(), 0);
  EXPECT_FALSE(written.GetParameters().Contains(static_cast<uint32_t>(KeyboardEventKey.GetID())));
}

TEST_F(KeyboardEventParametersTest, KeyCategories) {
  const struct {
    uint32_t keyCode;
    int32_t category;
  } cases[] = {{76, 1},  {93, 1},  {98, 2},  {94, 3},  {95, 4}, {119, 5}, {120, 5},
               {121, 5}, {122, 5}, {118, 6}, {123, 6}, {0, 6},  {65, 6}};
  for (const auto& c : cases) {
    QVKeyboardEventParameter key(KeyDownEvent.GetID());
    key.SetKeyCode(c.keyCode);
    EXPECT_EQ(key.GetKeyCategory(), c.category) << c.keyCode;
  }
  for (const QVNamedIdentifier* focus : {&FocusInEvent, &FocusOutEvent}) {
    QVKeyboardEventParameter key(focus->GetID());
    key.SetKeyCode(98);
    EXPECT_EQ(key.GetKeyCategory(), 7);
  }
}

TEST_F(KeyboardEventParametersTest, NativeKeyRecordsBecomeParameters) {
  SetHeldModifiersProbe([]() -> uint32_t { return kModifierAlt; });
  const struct {
    int32_t kind;
    bool wasDown;
    int32_t count;
    const QVNamedIdentifier* event;
    uint32_t keyCode;
    uint32_t character;
    int32_t repeat;
  } cases[] = {
      {1, false, 1, &KeyDownEvent, 65, 0, 1},  // first press
      {1, true, 1, &KeyDownEvent, 65, 0, 2},   // auto-repeat
      {1, true, 3, &KeyDownEvent, 65, 0, 3},   // a repeat count of its own stays
      {2, true, 1, &KeyUpEvent, 65, 0, 1},     // releases keep their count
      {3, true, 1, &KeyCharEvent, 0, 97, 2},   // an auto-repeated character
      {3, false, 1, &KeyCharEvent, 0, 97, 1}, {4, false, 1, &FocusInEvent, 0, 0, 1},
      {5, false, 1, &FocusOutEvent, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SNativeKeyRecord record;
    record.kind = c.kind;
    record.keyCode = 65;
    record.character = 97;
    record.repeatCount = c.count;
    record.wasDown = c.wasDown;
    record.modifierKeys = kModifierShift;
    const QVKeyboardEventParameter key = MakeKeyboardEventParameter(record);
    EXPECT_EQ(key.GetEventID(), c.event->GetID()) << c.kind;
    EXPECT_EQ(key.GetKeyCode(), c.keyCode) << c.kind;
    EXPECT_EQ(key.GetCharacter(), c.character) << c.kind;
    EXPECT_EQ(key.GetRepeat(), c.repeat) << c.kind << c.wasDown;
    EXPECT_EQ(key.GetModifierKeys(), kModifierShift | kModifierAlt);
  }
  SNativeKeyRecord unknown;
  unknown.kind = 6;
  EXPECT_EQ(MakeKeyboardEventParameter(unknown).GetEventID(), 0);
}

TEST_F(KeyboardEventParametersTest, HotKeyTestServesExactlyTheThreeNavigationEvents) {
  for (const QVNamedIdentifier* id : {&HotKeyListQueryEvent1, &HotKeyListQueryEvent2, &HotKeyEvent}) {
    EXPECT_EQ(QVHotKeyEventParameter::IsHotKeyEvent(id->GetID()), 1);
    EXPECT_EQ(QVHotKeyEventParameter(id->GetID()).GetEventID(), id->GetID());
  }
  for (const QVNamedIdentifier* id : {&MouseMoveEvent, &DrawEvent, &KeyDownEvent}) {
    EXPECT_EQ(QVHotKeyEventParameter::IsHotKeyEvent(id->GetID()), 0);
    EXPECT_EQ(QVHotKeyEventParameter(id->GetID()).GetEventID(), 0);
  }
  EXPECT_EQ(QVHotKeyEventParameter::IsHotKeyEvent(0), 0);
  // The arrival of navigation carries the parameter without being a query.
  EXPECT_EQ(QVHotKeyEventParameter::IsHotKeyEvent(KeyNavigationArrived.GetID()), 0);
  EXPECT_EQ(QVHotKeyEventParameter(KeyNavigationArrived.GetID()).GetEventID(), KeyNavigationArrived.GetID());
}

TEST_F(KeyboardEventParametersTest, HotKeyViewListTravelsAsACopy) {
  auto first = std::make_shared<PlainView>();
  auto second = std::make_shared<PlainView>();
  QVViewList views{first, second};
  QVHotKeyEventParameter answer(HotKeyListQueryEvent1.GetID());
  answer.SetViews(views);
  views.clear();  // the parameter keeps its own copy
  QVEvent event;
  answer.WriteToEvent(event);
  const QVHotKeyEventParameter read(event);
  QVViewList out{std::make_shared<PlainView>()};
  read.GetViews(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], first);
  EXPECT_EQ(out[1], second);
}

TEST_F(KeyboardEventParametersTest, HotKeyWithoutAListGivesAnEmptyList) {
  const QVHotKeyEventParameter parameter(HotKeyEvent.GetID());
  QVViewList out{std::make_shared<PlainView>()};
  parameter.GetViews(out);
  EXPECT_TRUE(out.empty());
}

TEST_F(KeyboardEventParametersTest, HotKeyParameterStoresItsRecordWhateverItsId) {
  QVHotKeyEventParameter parameter(MouseMoveEvent.GetID());
  parameter.SetViews(QVViewList{std::make_shared<PlainView>()});
  QVEvent event;
  parameter.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);
  EXPECT_TRUE(event.GetParameters().Contains(static_cast<uint32_t>(HotKeyEventKey.GetID())));
}

TEST_F(KeyboardEventParametersTest, InputMethodKindsMapToTheirEvents) {
  for (int32_t kind = 1; kind <= 12; ++kind) {
    const int32_t id = kInputMethodEvents[kind - 1]->GetID();
    EXPECT_EQ(QVInputMethodEventParameter::EventIdOfRequestKind(kind), id);
    EXPECT_EQ(QVInputMethodEventParameter::RequestKindOfEventId(id), kind);
    EXPECT_TRUE(QVInputMethodEventParameter::IsInputMethodEvent(id));
  }
  EXPECT_EQ(QVInputMethodEventParameter::EventIdOfRequestKind(0), 0);
  EXPECT_EQ(QVInputMethodEventParameter::EventIdOfRequestKind(13), 0);
  EXPECT_FALSE(QVInputMethodEventParameter::IsInputMethodEvent(KeyDownEvent.GetID()));
}

TEST_F(KeyboardEventParametersTest, InputMethodRecordRoundTrips) {
  QVInputMethodEventParameter written(InputMethodEvent8.GetID());
  written.SetAnswer(1);
  written.SetText(QVString("abc"));
  written.SetSecondText(QVString("de"));
  written.SetRange(2, 5);
  written.SetFont(QVFont(QVString("Sans"), 12.0, QVFont::kStyleBold));
  written.SetRectangle(SRect{1, 2, 30, 40});
  int marker = 0;
  written.SetNativeData(&marker);
  QVEvent event;
  written.WriteToEvent(event);
  const QVInputMethodEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), InputMethodEvent8.GetID());
  EXPECT_EQ(read.GetAnswer(), 1);
  EXPECT_EQ(read.GetText(), QVString("abc"));
  EXPECT_EQ(read.GetSecondText(), QVString("de"));
  int32_t first = 0;
  int32_t second = 0;
  read.GetRange(first, second);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(read.GetFont().GetFamily(), QVString("Sans"));
  EXPECT_EQ(read.GetRectangle(), (SRect{1, 2, 30, 40}));
  EXPECT_EQ(read.GetNativeData(), &marker);
}

// What each request carries in: text, second text, range, native data.
TEST_F(KeyboardEventParametersTest, InputMethodRequestsCarryTheirFieldsIn) {
  int marker = 0;
  for (int32_t kind = 1; kind <= 12; ++kind) {
    SNativeInputMethodRequest request;
    request.kind = kind;
    request.text = QVString("text");
    request.secondText = QVString("second");
    request.rangeFirst = 3;
    request.rangeSecond = 4;
    request.nativeData = &marker;
    const QVInputMethodEventParameter parameter = MakeInputMethodEventParameter(request);
    const bool carriesText = kind == 1 || kind == 2;
    const bool carriesRange = carriesText || kind == 8 || kind == 9 || kind == 11;
    EXPECT_EQ(parameter.GetEventID(), kInputMethodEvents[kind - 1]->GetID());
    EXPECT_EQ(parameter.GetText(), carriesText ? QVString("text") : QVString()) << kind;
    EXPECT_EQ(parameter.GetSecondText(), kind == 2 ? QVString("second") : QVString()) << kind;
    int32_t first = -1;
    int32_t second = -1;
    parameter.GetRange(first, second);
    EXPECT_EQ(first, carriesRange ? 3 : 0) << kind;
    EXPECT_EQ(second, carriesRange ? 4 : 0) << kind;
    EXPECT_EQ(parameter.GetNativeData(), kind == 10 ? &marker : nullptr) << kind;
  }
  SNativeInputMethodRequest unknown;
  unknown.kind = 13;
  EXPECT_EQ(MakeInputMethodEventParameter(unknown).GetEventID(), 0);
}

// What each answered request takes back: the answer always, and its own field.
TEST_F(KeyboardEventParametersTest, InputMethodAnswersCarryTheirFieldsOut) {
  for (int32_t kind = 1; kind <= 12; ++kind) {
    QVInputMethodEventParameter answer(kInputMethodEvents[kind - 1]->GetID());
    answer.SetAnswer(7);
    answer.SetRange(8, 9);
    answer.SetRectangle(SRect{1, 1, 5, 5});
    answer.SetFont(QVFont(QVString("Serif"), 9.0, 0));
    answer.SetText(QVString("ab"));  // shorter than any range asked for: passed as it is
    SNativeInputMethodRequest request;
    request.kind = kind;
    AnswerInputMethodRequest(answer, request);
    const bool answersRange = kind == 7 || kind == 10 || kind == 12;
    EXPECT_EQ(request.answer, 7);
    EXPECT_EQ(request.answerRangeFirst, answersRange ? 8 : 0) << kind;
    EXPECT_EQ(request.answerRangeSecond, answersRange ? 9 : 0) << kind;
    EXPECT_EQ(request.answerRectangle, kind == 9 ? (SRect{1, 1, 5, 5}) : SRect()) << kind;
    EXPECT_EQ(request.answerFont.GetFamily(), kind == 8 ? QVString("Serif") : QVString()) << kind;
    EXPECT_EQ(request.answerText, kind == 11 ? QVString("ab") : QVString()) << kind;
  }
}

}  // namespace
}  // namespace Quivane
