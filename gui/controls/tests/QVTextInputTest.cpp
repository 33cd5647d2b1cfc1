#include <gtest/gtest.h>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVFrameworkCommands.h"
#include "gui/controls/ControlFont.h"
#include "gui/controls/QVTextInput.h"
#include "gui/controls/tests/ControlTestSupport.h"

namespace Quivane {
namespace {

constexpr uint32_t kBackspace = 96;
constexpr uint32_t kDelete = 97;
constexpr uint32_t kHome = 115;
constexpr uint32_t kEnd = 116;
constexpr uint32_t kRight = 120;
constexpr uint32_t kUp = 121;

class QVTextInputTest : public ControlTest {
 protected:
  // The engine is made before the fonts are registered: it is given the control font.
  void SetUp() override {
    ControlTest::SetUp();
    const std::shared_ptr<QVFont> font = FindControlFont();
    ASSERT_NE(nullptr, font);
    input.SetFont(*font);
  }
  uint32_t Press(uint32_t key, uint32_t modifiers = 0) {
    QVEvent event;
    QVKeyboardEventParameter parameter(KeyDownEvent.GetID());
    parameter.SetKeyCode(key);
    parameter.SetModifierKeys(modifiers);
    parameter.WriteToEvent(event);
    return input.OnKey(event);
  }
  uint32_t Type(const std::u16string& text) {
    uint32_t taken = 0;
    for (const char16_t unit : text) {
      QVEvent event;
      QVKeyboardEventParameter parameter(KeyCharEvent.GetID());
      parameter.SetCharacter(unit);
      parameter.WriteToEvent(event);
      taken += input.OnKey(event);
    }
    return taken;
  }
  std::u16string Text() const { return input.GetTextRef().ToU16String(); }
  void Caret(int32_t at) { input.SelectRange(SRange{at, 0}); }

  QVTextInput input;
};

TEST_F(QVTextInputTest, FreshEngine) {
  EXPECT_EQ(u"", Text());
  EXPECT_EQ((SRange{0, 0}), input.GetSelection());
  EXPECT_EQ(1, input.GetLineCount());
  EXPECT_EQ(1, input.IsSingleLine());
  EXPECT_EQ(3, input.GetLineGap());
  EXPECT_EQ(QVTextInput::kPlain, input.GetKind());
  EXPECT_FALSE(input.IsModified());
}

TEST_F(QVTextInputTest, SelectionIsClampedIntoTheText) {
  input.SetText(QVString("abcdefgh"));
  struct Case {
    SRange in, out;
  };
  const Case cases[] = {{{5, 10}, {5, 3}}, {{12, 1}, {8, 0}},  {{-3, 2}, {0, 2}},
                        {{2, -5}, {2, 0}}, {{-1, -1}, {0, 0}}, {{1, 7}, {1, 7}}};
  for (const Case& c : cases) {
    input.SetSelection(c.in);
    EXPECT_EQ(c.out, input.GetSelection()) << c.in.start << " " << c.in.length;
  }
}

TEST_F(QVTextInputTest, TypingIsOneUndoStepAndRedoBringsItBack) {
  EXPECT_EQ(5u, Type(u"hello"));
  EXPECT_TRUE(input.IsModified());
  EXPECT_EQ(1u, input.Undo());
  EXPECT_EQ(u"", Text());
  EXPECT_FALSE(input.IsModified());
  EXPECT_EQ(1u, input.Redo());
  EXPECT_EQ(u"hello", Text());
  EXPECT_EQ(0u, input.Redo());
}

TEST_F(QVTextInputTest, CaretMotionClosesTheTypingRun) {
  Type(u"ab");
  Press(119);  // Left
  Press(kRight);
  Type(u"c");
  EXPECT_EQ(u"abc", Text());
  input.Undo();
  EXPECT_EQ(u"ab", Text());
  input.Undo();
  EXPECT_EQ(u"", Text());
  EXPECT_EQ(0u, input.Undo());
}

TEST_F(QVTextInputTest, DeletionRunsMergeInReadingOrder) {
  input.SetText(QVString("abcdef"));
  Caret(1);
  Press(kDelete);
  Press(kDelete);
  Press(kDelete);
  EXPECT_EQ(u"aef", Text());
  input.Undo();
  EXPECT_EQ(u"abcdef", Text());
  EXPECT_EQ((SRange{1, 3}), input.GetSelection());
  Caret(5);
  Press(kBackspace);
  Press(kBackspace);
  Press(kBackspace);
  EXPECT_EQ(u"abf", Text());
  input.Undo();
  EXPECT_EQ(u"abcdef", Text());
  EXPECT_EQ((SRange{2, 3}), input.GetSelection());
}

TEST_F(QVTextInputTest, BackspaceAfterTypingClosesTheRun) {
  input.SetText(QVString("abc"));
  Caret(3);
  Type(u"de");
  Press(kBackspace);
  Press(kBackspace);
  EXPECT_EQ(u"abc", Text());
  input.Undo();
  EXPECT_EQ(u"abcde", Text());
  input.Undo();
  EXPECT_EQ(u"abc", Text());
}

TEST_F(QVTextInputTest, PairsAreDeletedAndCrossedAsOneStep) {
  input.SetSingleLine(0);
  input.SetText(QVString(u"a\r\nb\U0001F600c"));
  Caret(3);
  Press(kBackspace);
  EXPECT_EQ(u"ab\U0001F600c", Text());
  Caret(2);
  Press(kDelete);
  EXPECT_EQ(u"abc", Text());
  input.SetText(QVString(u"x\U0001F600"));
  Caret(1);
  Press(kRight);
  EXPECT_EQ((SRange{3, 0}), input.GetSelection());
}

TEST_F(QVTextInputTest, ShiftMotionsKeepTheAnchor) {
  input.SetText(QVString("abcdefgh"));
  Caret(5);
  Press(119, kModifierShift);
  Press(119, kModifierShift);
  EXPECT_EQ((SRange{3, 2}), input.GetSelection());
  Press(kRight, kModifierShift);
  EXPECT_EQ((SRange{4, 1}), input.GetSelection());
  input.SelectRange(SRange{2, 3});
  Press(119);
  EXPECT_EQ((SRange{2, 0}), input.GetSelection());
  input.SelectRange(SRange{2, 3});
  Press(kRight);
  EXPECT_EQ((SRange{5, 0}), input.GetSelection());
  Press(kHome, kModifierShift);
  EXPECT_EQ((SRange{0, 5}), input.GetSelection());
  Press(kEnd);
  EXPECT_EQ((SRange{8, 0}), input.GetSelection());
}

TEST_F(QVTextInputTest, ReturnInASingleLineEngineChangesNothingButIsTaken) {
  input.SetText(QVString("ab"));
  EXPECT_EQ(1u, Press(kKeyCodeReturn));
  EXPECT_EQ(u"ab", Text());
  EXPECT_EQ(0u, Press(kKeyCodeEscape));
  input.SetSingleLine(0);
  Caret(1);
  Press(kKeyCodeReturn);
  EXPECT_EQ(u"a\r\nb", Text());
}

TEST_F(QVTextInputTest, KindsFilterTypedCharacters) {
  struct Case {
    int32_t kind;
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {QVTextInput::kSignedInteger, u"-1-2a.3", u"-123"}, {QVTextInput::kUnsignedInteger, u"-12.3", u"123"},
      {QVTextInput::kSignedReal, u"-1.2.5-", u"-1.25"},   {QVTextInput::kUnsignedReal, u"1.2.5-", u"1.25"},
      {QVTextInput::kName, u"a*b/c?d", u"abcd"},          {QVTextInput::kFileName, u".a:b\\c.d", u"abc.d"},
      {QVTextInput::kPassword, u"pw\u00E9!", u"pw!"},     {QVTextInput::kReadOnly, u"abc", u""}};
  for (const Case& c : cases) {
    input.SetKind(c.kind);
    input.SetText(QVString());
    Type(c.typed);
    EXPECT_EQ(std::u16string(c.kept), Text()) << c.kind;
  }
}

TEST_F(QVTextInputTest, ModifiersOtherThanShiftTypeNothing) {
  QVEvent event;
  QVKeyboardEventParameter parameter(KeyCharEvent.GetID());
  parameter.SetCharacter(u'a');
  parameter.SetModifierKeys(kModifierCtrl);
  parameter.WriteToEvent(event);
  EXPECT_EQ(0u, input.OnKey(event));
  EXPECT_EQ(u"", Text());
}

TEST_F(QVTextInputTest, PasswordsShowOneAsteriskPerUnit) {
  input.SetKind(QVTextInput::kPassword);
  input.SetText(QVString("secret"));
  EXPECT_EQ(QVString("******"), input.GetDisplayText());
  input.SelectRange(SRange{0, 3});
  EXPECT_FALSE(input.CanCopy());
  EXPECT_FALSE(input.CanCut());
}

TEST_F(QVTextInputTest, ReadOnlyRefusesChangesButSelects) {
  input.SetText(QVString("fixed"));
  input.SetKind(QVTextInput::kReadOnly);
  input.SelectAll();
  Press(kBackspace);
  EXPECT_EQ(u"fixed", Text());
  EXPECT_EQ((SRange{0, 5}), input.GetSelection());
  EXPECT_TRUE(input.CanCopy());
  EXPECT_FALSE(input.CanCut());
  EXPECT_FALSE(input.CanClear());
  EXPECT_EQ(0u, input.Clear());
  EXPECT_FALSE(input.CanUndo());
}

TEST_F(QVTextInputTest, PastedTextIsCleanedByKind) {
  const QVString pasted(u"\uFF11\uFF12-3.4");
  input.SetKind(QVTextInput::kSignedInteger);
  EXPECT_EQ(QVString("1234"), input.FilterText(pasted, true));
  EXPECT_EQ(QVString("-5"), input.FilterText(QVString("-5"), true));
  input.SetKind(QVTextInput::kSignedReal);
  EXPECT_EQ(QVString("123.4"), input.FilterText(pasted, true));
  input.SetKind(QVTextInput::kFileName);
  EXPECT_EQ(QVString("name.txt"), input.FilterText(QVString(".na:me.txt"), true));
  EXPECT_EQ(QVString(".na:me"), input.FilterText(QVString(".na:me"), false));
}

TEST_F(QVTextInputTest, StepsFollowTheShownDecimalsAndTheBounds) {
  struct Case {
    int32_t kind;
    const char* text;
    int32_t delta;
    const char16_t* result;
  };
  const Case cases[] = {
      {QVTextInput::kSignedReal, "1.25", 1, u"1.35"}, {QVTextInput::kSignedReal, "1.5", 1, u"1.6"},
      {QVTextInput::kSignedReal, "3", 1, u"3.10"},    {QVTextInput::kUnsignedInteger, "0", -1, u"0"},
      {QVTextInput::kUnsignedInteger, "1", -1, u"0"}, {QVTextInput::kUnsignedReal, "0.05", -1, u"0.00"},
      {QVTextInput::kSignedInteger, "-4", -1, u"-5"}};
  for (const Case& c : cases) {
    input.SetKind(c.kind);
    input.SetText(QVString(c.text));
    Press(c.delta > 0 ? kUp : 122);
    EXPECT_EQ(std::u16string(c.result), Text()) << c.text;
  }
  input.SetKind(QVTextInput::kSignedInteger);
  input.SetMinimum(0);
  input.SetMaximum(100);
  input.SetText(QVString("100"));
  input.ResetHistory();
  Press(kUp);
  EXPECT_EQ(u"100", Text());
  EXPECT_FALSE(input.CanUndo());
  input.SetMaximum(200);
  input.SetText(QVString("150"));
  input.SetMaximum(100);
  Press(kUp);
  EXPECT_EQ(u"100", Text());
  input.Undo();
  EXPECT_EQ(u"150", Text());
}

TEST_F(QVTextInputTest, SetTextHoldsNumbersAtTheBoundsMaximumFirst) {
  input.SetKind(QVTextInput::kSignedInteger);
  input.SetMinimum(5);
  input.SetMaximum(0);
  input.SetText(QVString("3"));
  EXPECT_EQ(u"0", Text());
  input.SetText(QVString("-2"));
  EXPECT_EQ(u"5", Text());
  EXPECT_FALSE(input.CanUndo());
  input.SetMinimum(0);
  input.SetText(QVString("-2"));
  EXPECT_EQ(u"-2", Text());
}

TEST_F(QVTextInputTest, ValidationCorrectsOutOfRangeAndEmptyNumbers) {
  input.SetKind(QVTextInput::kSignedReal);
  input.SetMinimum(0);
  input.SetMaximum(10);
  Type(u"12.5");
  EXPECT_EQ(0, input.ValidateNumber(false));
  EXPECT_EQ(u"10.00", Text());
  EXPECT_EQ(1, input.ValidateNumber(false));
  input.SetText(QVString());
  EXPECT_EQ(0, input.ValidateNumber(false));
  EXPECT_EQ(u"0.00", Text());
  input.SetKind(QVTextInput::kPlain);
  input.SetText(QVString("99"));
  EXPECT_EQ(1, input.ValidateNumber(false));
}

TEST_F(QVTextInputTest, LengthLimit) {
  input.SetMaxLength(5);
  EXPECT_FALSE(input.CanInsert(QVString("abcdef")));
  input.InsertText(QVString("abcdef"));
  EXPECT_EQ(u"", Text());
  input.SetText(QVString("abcdef"));
  EXPECT_EQ(u"abcde", Text());
  Type(u"x");
  EXPECT_EQ(u"abcde", Text());
  input.SelectAll();
  Type(u"x");
  EXPECT_EQ(u"x", Text());
}

TEST_F(QVTextInputTest, CountCharactersSkipsBreaksAndCountsPairsOnce) {
  input.SetSingleLine(0);
  input.SetText(QVString(u"ab\r\nc\U0001F600\f"));
  EXPECT_EQ(4, input.CountCharacters());
}

TEST_F(QVTextInputTest, ANegativeLineGapKeepsThePitchAtLeastOnePixel) {
  input.SetLineGap(-1000);
  EXPECT_EQ(1, input.GetLinePitch());
  input.SetText(QVString("abc"));
  EXPECT_EQ(0, input.OffsetAtPosition(SPoint{0, 500}));
}

TEST_F(QVTextInputTest, MultiLineLayoutKeepsWordsWholeAndGivesWideUnitsTheirOwnLine) {
  input.SetSingleLine(0);
  const QVFont& font = input.GetFontRef();
  const int32_t abc = font.GetStringSize(QVString("abc de")).width;
  input.SetFrame(SRect{0, 0, abc + 6, 200});
  input.SetText(QVString("abc def"));
  input.Relayout();
  ASSERT_EQ(2, input.GetLineCount());
  EXPECT_EQ(4, input.LineStart(2));
  EXPECT_EQ(2, input.LineOfOffset(4));
  EXPECT_EQ(1, input.LineOfOffset(3));
  input.SetText(QVString("abc-defghijkl"));
  input.Relayout();
  EXPECT_EQ(4, input.LineStart(2));
  // A frame narrower than one letter: every letter stands alone, none is lost.
  input.SetFrame(SRect{0, 0, 8, 200});
  input.SetText(QVString("WWW"));
  input.Relayout();
  ASSERT_EQ(3, input.GetLineCount());
  EXPECT_EQ(1, input.LineStart(2));
  EXPECT_EQ(2, input.LineStart(3));
  input.SetText(QVString("a\r\nb\nc\rd"));
  input.SetFrame(SRect{0, 0, 400, 200});
  input.Relayout();
  EXPECT_EQ(4, input.GetLineCount());
  EXPECT_EQ(3, input.LineStart(2));
}

TEST_F(QVTextInputTest, PositionsAndOffsetsMeetInTheMiddleOfAUnit) {
  input.SetText(QVString("Wide"));
  const QVFont& font = input.GetFontRef();
  const int32_t w = font.GetStringSize(QVString("W")).width;
  ASSERT_GT(w, 4);
  EXPECT_EQ((SPoint{w, 0}), input.PositionOfOffset(1));
  EXPECT_EQ(0, input.OffsetAtPosition(SPoint{w / 2 - 1, 2}));
  EXPECT_EQ(1, input.OffsetAtPosition(SPoint{w / 2 + 1, 2}));
  EXPECT_EQ(4, input.OffsetAtPosition(SPoint{1000, 2}));
  EXPECT_EQ(0, input.OffsetAtPosition(SPoint{-5, 2}));
}

TEST_F(QVTextInputTest, EditCommandsAnswerQueriesFromTheCanOperations) {
  QVEvent query;
  QVCommandEventParameter parameter(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  parameter.SetCommandID(static_cast<uint32_t>(UndoCommand.GetID()));
  parameter.WriteToEvent(query);
  EXPECT_EQ(1u, input.OnCommand(query));
  EXPECT_EQ(0u, QVCommandEventParameter(query).IsEnabled());
  Type(u"x");
  EXPECT_EQ(1u, input.OnCommand(query));
  EXPECT_EQ(1u, QVCommandEventParameter(query).IsEnabled());
  QVEvent execute;
  QVCommandEventParameter run(static_cast<uint32_t>(CommandExecuteEvent.GetID()));
  run.SetCommandID(static_cast<uint32_t>(UndoCommand.GetID()));
  run.WriteToEvent(execute);
  EXPECT_EQ(1u, input.OnCommand(execute));
  EXPECT_EQ(u"", Text());
  QVEvent other;
  QVCommandEventParameter unknown(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  unknown.SetCommandID(static_cast<uint32_t>(OkCommand.GetID()));
  unknown.WriteToEvent(other);
  EXPECT_EQ(0u, input.OnCommand(other));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

// The engine hosted by a root view 200 x 30 that takes capture and focus.
class QVTextInputMouseTest : public QVTextInputTest {
 protected:
  void SetUp() override {
    QVTextInputTest::SetUp();
    host = QVView::MakeShared<InputRoot>();
    host->Move(SRect{0, 0, 200, 30});
    input.SetOwnerView(host);
    input.SetFrame(SRect{0, 0, 200, 30});
  }
  void Mouse(const QVNamedIdentifier& id, int32_t offset, uint32_t modifiers = 0) {
    // Just inside the unit at the offset, on the first line, in view coordinates.
    const SPoint at = input.PositionOfOffset(offset);
    QVEvent event = ControlTest::Mouse(id, SPoint{at.x + 3 + 1, 3 + 2}, modifiers);
    if (&id == &MouseMoveEvent) {
      input.OnMouseMove(event);
    } else {
      input.OnLeftButton(event);
    }
  }

  std::shared_ptr<InputRoot> host;
};

TEST_F(QVTextInputMouseTest, DoubleClickSelectsAWordAndTheDragGrowsByWords) {
  input.SetText(QVString("abc def ghi"));
  Mouse(MouseLeftDownEvent, 1);
  Mouse(MouseLeftUpEvent, 1);
  EXPECT_EQ((SRange{1, 0}), input.GetSelection());
  Mouse(MouseLeftDoubleClickEvent, 1);
  EXPECT_EQ((SRange{0, 3}), input.GetSelection());
  EXPECT_EQ(host->capture.lock(), host);
  Mouse(MouseMoveEvent, 5);
  EXPECT_EQ((SRange{0, 7}), input.GetSelection());
  Mouse(MouseLeftUpEvent, 5);
  EXPECT_EQ(nullptr, host->capture.lock());
  // After the button is up a drag no longer extends anything.
  Mouse(MouseMoveEvent, 9);
  EXPECT_EQ((SRange{0, 7}), input.GetSelection());
}

TEST_F(QVTextInputMouseTest, ShiftClickKeepsTheFartherEnd) {
  input.SetText(QVString("abcdefghij"));
  struct Case {
    int32_t at;
    SRange selection;
  };
  const Case cases[] = {{3, {3, 5}}, {7, {2, 5}}, {0, {0, 8}}, {9, {2, 7}}};
  for (const Case& c : cases) {
    input.SelectRange(SRange{2, 6});
    Mouse(MouseLeftDownEvent, c.at, kModifierShift);
    Mouse(MouseLeftUpEvent, c.at);
    EXPECT_EQ(c.selection, input.GetSelection()) << c.at;
  }
  // A plain drag from a click selects between the two points.
  Mouse(MouseLeftDownEvent, 2);
  Mouse(MouseMoveEvent, 6);
  Mouse(MouseLeftUpEvent, 6);
  EXPECT_EQ((SRange{2, 4}), input.GetSelection());
}

TEST_F(QVTextInputMouseTest, WordRanges) {
  input.SetSingleLine(0);
  input.SetText(QVString(u"ab  \u3042\u3044\u30A2,\r\nx"));
  struct Case {
    int32_t at;
    SRange word;
  };
  const Case cases[] = {{0, {0, 2}}, {2, {2, 2}}, {4, {4, 2}},  {6, {6, 1}},
                        {7, {7, 1}}, {8, {8, 2}}, {11, {11, 0}}};
  for (const Case& c : cases) EXPECT_EQ(c.word, input.WordRangeAt(c.at)) << c.at;
}

}  // namespace
}  // namespace Quivane
