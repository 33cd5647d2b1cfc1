#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "gui/controls/QVEditBox.h"
#include "gui/controls/tests/ControlTestSupport.h"

namespace Quivane {
namespace {

// A root whose window is active and which logs the input method's opening and closing.
class FocusRoot : public InputRoot {
 public:
  int32_t IsInActiveWindow() override { return 1; }
  void SetRootInputMethodOpen(const Pointer&, int32_t open) override { imeLog.push_back(open); }
  std::vector<int32_t> imeLog;
};

class QVEditBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    root = QVView::MakeShared<FocusRoot>();
    root->Move(SRect{0, 0, 300, 100});
    box = QVEditBox::Create();
    box->Move(SRect{10, 10, 160, 34});
    root->AddChild(box);
  }
  void TearDown() override {
    QVEditBox::SetEditBoxImeControl(true);
    ControlTest::TearDown();
  }
  void Focus(bool in) {
    if (in) root->SetKeyFocus(box);
    if (!in) root->focus.reset();
    QVEvent event;
    QVKeyboardEventParameter((in ? FocusInEvent : FocusOutEvent).GetID()).WriteToEvent(event);
    box->DispatchEvent(event);
  }
  void Bounds(int64_t minimum, int64_t maximum) {
    QVEditBox::SetMinimum(box, QVRational(minimum));
    QVEditBox::SetMaximum(box, QVRational(maximum));
  }
  // Sends input-method event kind `kind` to the box and returns the answer written back.
  QVInputMethodEventParameter Ime(int32_t kind, const QVString& text = QVString(),
                                  const QVString& clauses = QVString(), SRange range = SRange{0, 0}) {
    QVInputMethodEventParameter parameter(QVInputMethodEventParameter::EventIdOfRequestKind(kind));
    parameter.SetText(text);
    parameter.SetSecondText(clauses);
    parameter.SetRange(range.start, range.length);
    QVEvent event;
    parameter.WriteToEvent(event);
    box->DispatchEvent(event);
    return QVInputMethodEventParameter(event);
  }
  QVTextInput& Input() const { return *QVEditBox::GetTextInput(box); }
  QVString Text() const {
    QVString text;
    QVEditBox::GetText(box, text);
    return text;
  }

  std::shared_ptr<FocusRoot> root;
  std::shared_ptr<QVEditBox> box;
};

TEST_F(QVEditBoxTest, IntAndRationalValuesApplyTheBoundsInTheirOrder) {
  Bounds(-10, 10);
  QVEditBox::SetText(box, QVString("-3.7"));
  int64_t number = 0;
  EXPECT_TRUE(QVEditBox::GetIntValue(box, number));
  EXPECT_EQ(-3, number);
  QVRational exact;
  EXPECT_TRUE(QVEditBox::GetRationalValue(box, exact));
  EXPECT_EQ(QVRational(-37, 10), exact);
  // A minimum above the maximum: the integer ends at the minimum, the fraction at the maximum.
  Bounds(8, 2);
  QVEditBox::SetText(box, QVString("5"));
  QVEditBox::GetIntValue(box, number);
  EXPECT_EQ(8, number);
  QVEditBox::GetRationalValue(box, exact);
  EXPECT_EQ(QVRational(2), exact);
  // No bounds: both are 0, so every number reads as 0.
  Bounds(0, 0);
  QVEditBox::SetText(box, QVString("42"));
  QVEditBox::GetIntValue(box, number);
  EXPECT_EQ(0, number);
  QVEditBox::SetText(box, QVString("abc"));
  EXPECT_FALSE(QVEditBox::GetRationalValue(box, exact));
}

TEST_F(QVEditBoxTest, ANumberPastThirtyTwoBitsSaturatesInsteadOfWrapping) {
  Bounds(-5000000000, 5000000000);
  QVEditBox::SetText(box, QVString("3000000000"));
  int64_t number = 0;
  QVEditBox::GetIntValue(box, number);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), number);
  QVEditBox::SetText(box, QVString("-3000000000"));
  QVEditBox::GetIntValue(box, number);
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), number);
}

TEST_F(QVEditBoxTest, RationalTextIsWrittenByKind) {
  QVEditBox::SetRationalText(box, QVRational(7, 2));
  EXPECT_EQ(QVString("3"), Text());
  QVEditBox::SetRationalText(box, QVRational(-7, 2));
  EXPECT_EQ(QVString("-3"), Text());
  QVEditBox::SetKind(box, QVTextInput::kSignedReal);
  QVEditBox::SetRationalText(box, QVRational(7, 2));
  EXPECT_EQ(QVString("3.50"), Text());
  QVEditBox::SetRationalText(box, QVRational(4));
  EXPECT_EQ(QVString("4.00"), Text());
  QVEditBox::SetViewIntText(box, -12);
  EXPECT_EQ(QVString("-12"), Text());
}

TEST_F(QVEditBoxTest, TheHookedKeysLiveInTheEngineNotInTheStore) {
  QVEditBox::SetText(box, QVString("hello"));
  QVEditBox::SetKind(box, QVTextInput::kName);
  QVEditBox::SetMaxLength(box, 4);
  QVEditBox::SetSelection(box, SRange{1, 20});
  QVTextInput* input = QVEditBox::GetTextInput(box);
  ASSERT_NE(nullptr, input);
  EXPECT_EQ(QVString("hello"), input->GetTextRef());
  EXPECT_EQ(QVTextInput::kName, input->GetKind());
  EXPECT_EQ(4, input->GetMaxLength());
  EXPECT_EQ((SRange{1, 4}), input->GetSelection());
  EXPECT_EQ(QVTextInput::kName, QVEditBox::GetKind(box));
  for (const QVNamedIdentifier* key : {&EditBoxText, &EditBoxKind, &EditBoxMaxLength, &EditBoxSelection}) {
    EXPECT_FALSE(box->QVView::GetValue(RecordKey(*key)).HasValue());
  }
  // Another view simply stores the keys.
  const QVView::Pointer plain = QVView::Create();
  QVEditBox::SetText(plain, QVString("kept"));
  QVString text;
  EXPECT_TRUE(QVEditBox::GetText(plain, text));
  EXPECT_EQ(QVString("kept"), text);
  EXPECT_EQ(nullptr, QVEditBox::GetTextInput(plain));
  QVRational bound(5);
  EXPECT_FALSE(QVEditBox::GetMinimum(plain, bound));
  EXPECT_EQ(QVRational(), bound);
}

TEST_F(QVEditBoxTest, EnterBelongsOnlyToMultiLineBoxes) {
  EXPECT_EQ(1u, QVEditBox::IsSingleLine(box));
  EXPECT_EQ(0, box->AcceptsKey(1));
  QVEditBox::SetSingleLine(box, 0);
  EXPECT_EQ(1, box->AcceptsKey(1));
  EXPECT_EQ(0u, QVEditBox::IsSingleLine(box));
  QVEditBox::SetSingleLine(box, 1);
  EXPECT_EQ(0, box->AcceptsKey(1));
}

TEST_F(QVEditBoxTest, EditCommandsReachTheFocusedBoxThroughTheChainUntilItLosesTheFocus) {
  QVEditBox::SetText(box, QVString("hello"));
  const uint32_t selectAll = static_cast<uint32_t>(SelectAllCommand.GetID());
  const uint32_t clear = static_cast<uint32_t>(ClearCommand.GetID());
  EXPECT_EQ(0u, PerformCommand(selectAll));
  Focus(true);
  QVTextInput* input = QVEditBox::GetTextInput(box);
  input->SelectRange(SRange{0, 0});
  EXPECT_EQ(1u, PerformCommand(selectAll));
  EXPECT_EQ((SRange{0, 5}), input->GetSelection());
  EXPECT_EQ(1u, PerformCommand(clear));
  EXPECT_EQ(QVString(), Text());
  EXPECT_EQ(1u, PerformCommand(static_cast<uint32_t>(UndoCommand.GetID())));
  EXPECT_EQ(QVString("hello"), Text());
  Focus(false);
  EXPECT_EQ(0u, PerformCommand(selectAll));
  EXPECT_EQ(0u, PerformCommand(clear));
  EXPECT_EQ(QVString("hello"), Text());
}

TEST_F(QVEditBoxTest, FocusOpensOrClosesTheInputMethodByKind) {
  Focus(true);
  QVEditBox::SetKind(box, QVTextInput::kSignedReal);
  Focus(false);
  Focus(true);
  QVEditBox::SetKind(box, QVTextInput::kReadOnly);
  Focus(false);
  Focus(true);
  EXPECT_EQ((std::vector<int32_t>{1, 0}), root->imeLog);
  QVAnyValue mode(int32_t{3});
  box->SetValue(RecordKey(EditBoxImeMode), mode);
  EXPECT_EQ(3, QVEditBox::GetImeMode(box));
  Focus(false);
  Focus(true);
  EXPECT_EQ((std::vector<int32_t>{1, 0, 0}), root->imeLog);
  QVEditBox::SetEditBoxImeControl(false);
  Focus(false);
  Focus(true);
  EXPECT_EQ((std::vector<int32_t>{1, 0, 0}), root->imeLog);
}

TEST_F(QVEditBoxTest, LosingTheFocusHoldsTheNumberInItsBounds) {
  QVEditBox::SetKind(box, QVTextInput::kSignedReal);
  Bounds(0, 10);
  Focus(true);
  QVEditBox::GetTextInput(box)->TypeText(QVString("12.5"));
  EXPECT_EQ(QVString("12.5"), Text());
  Focus(false);
  EXPECT_EQ(QVString("10.00"), Text());
}

TEST_F(QVEditBoxTest, ReplaceTextIsOneUndoableStep) {
  QVEditBox::SetKind(box, QVTextInput::kSignedInteger);
  QVEditBox::SetText(box, QVString("12"));
  QVEditBox::ReplaceWithInt(box, 345);
  EXPECT_EQ(QVString("345"), Text());
  QVEditBox::GetTextInput(box)->Undo();
  EXPECT_EQ(QVString("12"), Text());
}

TEST_F(QVEditBoxTest, BackgroundAndFrameFollowStateAndKind) {
  auto gc = std::make_shared<ControlRecorder>();
  Draw(*box, gc, 0x2);
  ControlRecorder expected;
  expected.FillRect(0, 0, 150, 24, Entry(9), QVChannel::From8(255));
  expected.DrawShadedFrame(0, 0, 150, 24, 1, false, Entry(14), QVChannel::From8(255));
  ASSERT_GE(gc->fills.size(), expected.fills.size());
  EXPECT_EQ(expected.fills,
            std::vector<RecordingGraphicContext::SFill>(
                gc->fills.begin(), gc->fills.begin() + static_cast<long>(expected.fills.size())));
  QVApplicationColor::Create();
  QVEditBox::SetKind(box, QVTextInput::kReadOnly);
  gc->Clear();
  Draw(*box, gc, 0);
  const QVRGBColor readOnly = QVApplicationColor::Get(12);
  QVApplicationColor::Destroy();
  ASSERT_FALSE(gc->fills.empty());
  EXPECT_EQ(readOnly.GetRed8(), gc->fills[0].red);
  EXPECT_EQ(readOnly.GetBlue8(), gc->fills[0].blue);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

constexpr int32_t kCommit = 1, kUpdate = 2, kEnd = 3, kCancel = 4, kEnabled = 5, kComposing = 6, kRange = 7,
                  kFont = 8, kRect = 9, kText = 11, kTarget = 12;
const QVString kKana(u"\u304b\u306a");
const QVString kKanji(u"\u4eee\u540d");

// Clause pairs of (length, style) units.
QVString Clauses(std::initializer_list<char16_t> pairs) {
  return QVString(std::u16string_view(pairs.begin(), pairs.size()));
}

TEST_F(QVEditBoxTest, ACompositionShownThenCommittedIsOneUndoStep) {
  QVEditBox::SetText(box, QVString("abcd"));
  QVEditBox::SetSelection(box, SRange{1, 2});
  EXPECT_EQ(1, Ime(kUpdate, QVString(u"\u304b"), Clauses({1, 3}), SRange{1, 0}).GetAnswer());
  Ime(kUpdate, kKana, Clauses({2, 3}), SRange{2, 0});
  QVString shown("a");
  shown.Append(kKana);
  shown.Append(QVString("d"));
  EXPECT_EQ(shown, Text());
  EXPECT_EQ(1, Ime(kComposing).GetAnswer());
  int32_t first = -1, second = -1;
  Ime(kRange).GetRange(first, second);
  EXPECT_EQ(1, first);
  EXPECT_EQ(2, second);
  EXPECT_EQ((SRange{3, 0}), Input().GetSelection());

  EXPECT_EQ(1, Ime(kCommit, kKanji).GetAnswer());
  QVString committed("a");
  committed.Append(kKanji);
  committed.Append(QVString("d"));
  EXPECT_EQ(committed, Text());
  EXPECT_EQ(0, Ime(kComposing).GetAnswer());
  EXPECT_EQ((SRange{3, 0}), Input().GetSelection());
  ASSERT_EQ(1u, Input().Undo());
  EXPECT_EQ(QVString("abcd"), Text());
  EXPECT_FALSE(Input().CanUndo());
  ASSERT_EQ(1u, Input().Redo());
  EXPECT_EQ(committed, Text());
}

TEST_F(QVEditBoxTest, AnUpdateWithTheSameTextOnlyMovesTheCaret) {
  QVEditBox::SetText(box, QVString("xy"));
  QVEditBox::SetSelection(box, SRange{2, 0});
  Ime(kUpdate, kKana, Clauses({2, 3}), SRange{2, 0});
  Ime(kUpdate, kKana, Clauses({1, 2, 1, 1}), SRange{0, 1});
  EXPECT_EQ((SRange{2, 1}), Input().GetSelection());
  EXPECT_EQ(Clauses({1, 2, 1, 1}), Input().GetClauses());
  // Still one step: undoing it leaves the text as it was before the composition.
  Ime(kEnd);
  ASSERT_EQ(1u, Input().Undo());
  EXPECT_EQ(QVString("xy"), Text());
  EXPECT_FALSE(Input().CanUndo());
}

TEST_F(QVEditBoxTest, CancellingACompositionRemovesItsText) {
  QVEditBox::SetText(box, QVString("ab"));
  QVEditBox::SetSelection(box, SRange{1, 0});
  Ime(kUpdate, kKana, Clauses({2, 3}), SRange{2, 0});
  EXPECT_EQ(1, Ime(kCancel).GetAnswer());
  EXPECT_EQ(QVString("ab"), Text());
  EXPECT_EQ((SRange{1, 0}), Input().GetSelection());
  EXPECT_FALSE(Input().CanUndo());
  // Begun over a selection, the cancel leaves the selection removed; undo puts it back in
  // place without touching the text after it.
  QVEditBox::SetText(box, QVString("abcd"));
  QVEditBox::SetSelection(box, SRange{1, 2});
  Ime(kUpdate, kKana, Clauses({2, 3}), SRange{2, 0});
  Ime(kCancel);
  EXPECT_EQ(QVString("ad"), Text());
  ASSERT_EQ(1u, Input().Undo());
  EXPECT_EQ(QVString("abcd"), Text());
}

TEST_F(QVEditBoxTest, LosingTheFocusKeepsTheComposedText) {
  Focus(true);
  Ime(kUpdate, kKana, Clauses({2, 3}), SRange{2, 0});
  Focus(false);
  EXPECT_EQ(kKana, Text());
  EXPECT_FALSE(Input().IsComposing());
  ASSERT_EQ(1u, Input().Undo());
  EXPECT_EQ(QVString(), Text());
}

TEST_F(QVEditBoxTest, TheTargetRangeIsTheConvertingClauseWhenTheCaretEndsTheComposition) {
  QVEditBox::SetText(box, QVString("x"));
  QVEditBox::SetSelection(box, SRange{1, 0});
  Ime(kUpdate, QVString("abcd"), Clauses({1, 1, 2, 2, 1, 3}), SRange{4, 0});
  int32_t first = -1, second = -1;
  Ime(kTarget).GetRange(first, second);
  EXPECT_EQ(2, first);
  EXPECT_EQ(2, second);
  Ime(kUpdate, QVString("abcd"), Clauses({1, 1, 2, 2, 1, 3}), SRange{1, 0});
  Ime(kTarget).GetRange(first, second);
  EXPECT_EQ(2, first);
  EXPECT_EQ(0, second);
}

TEST_F(QVEditBoxTest, TheTextQueryClipsItsRangeToTheText) {
  QVEditBox::SetText(box, QVString("hello"));
  EXPECT_EQ(0, Ime(kText, QVString(), QVString(), SRange{5, 3}).GetAnswer());
  const QVInputMethodEventParameter tail = Ime(kText, QVString(), QVString(), SRange{3, 5});
  EXPECT_EQ(1, tail.GetAnswer());
  EXPECT_EQ(QVString("lo"), tail.GetText());
  EXPECT_EQ(0, Ime(kText, QVString(), QVString(), SRange{6, 1}).GetAnswer());
  EXPECT_EQ(1, Ime(kFont).GetAnswer());
}

TEST_F(QVEditBoxTest, TheRectangleQueryAnswersInWindowCoordinates) {
  // The box stands at (10, 10) in its window with a 2-pixel border; the text starts inside a
  // 3-pixel inset, a single line centred in the height left, and the rectangle's top is
  // pushed down by the inset once more.
  QVEditBox::SetText(box, QVString("abc"));
  const int32_t left = 10 + 2 + 3;
  const int32_t centring = std::max((Input().GetContentSize().height - Input().GetLinePitch()) / 2, 0);
  const QVFont& font = Input().GetFontRef();
  const int32_t before = font.GetStringSize(QVString("a")).width;
  const int32_t width = font.GetStringSize(QVString("bc")).width;
  const QVInputMethodEventParameter answer = Ime(kRect, QVString(), QVString(), SRange{1, 2});
  EXPECT_EQ(1, answer.GetAnswer());
  const SRect& rect = answer.GetRectangle();
  EXPECT_EQ(left + before, rect.left);
  EXPECT_EQ(left + centring + 3, rect.top);
  EXPECT_EQ(width, rect.right - rect.left);
  EXPECT_EQ(Input().GetLinePitch(), rect.bottom - rect.top);
}

TEST_F(QVEditBoxTest, AReadOnlyBoxRefusesTheInputMethod) {
  QVEditBox::SetText(box, QVString("ab"));
  EXPECT_EQ(1, Ime(kEnabled).GetAnswer());
  QVEditBox::SetKind(box, QVTextInput::kReadOnly);
  EXPECT_EQ(0, Ime(kEnabled).GetAnswer());
  EXPECT_EQ(1, Ime(kCommit, kKanji).GetAnswer());
  EXPECT_EQ(QVString("ab"), Text());
}

TEST_F(QVEditBoxTest, ACommitPastTheMaximumLengthInsertsNothingAndEndsTheComposition) {
  QVEditBox::SetText(box, QVString("abc"));
  QVEditBox::SetMaxLength(box, 4);
  QVEditBox::SetSelection(box, SRange{3, 0});
  Ime(kUpdate, QVString("x"), Clauses({1, 3}), SRange{1, 0});
  Ime(kCommit, QVString("xyz"));
  EXPECT_EQ(QVString("abc"), Text());
  EXPECT_FALSE(Input().IsComposing());
  EXPECT_EQ((SRange{3, 0}), Input().GetSelection());
}

}  // namespace
}  // namespace Quivane
