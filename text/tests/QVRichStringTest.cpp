#include <gtest/gtest.h>

#include "RunRecordBytes.h"
#include "text/QVRichString.h"

using namespace Quivane;
using RunRecordBytes::List;
using RunRecordBytes::Record;
using RunRecordBytes::Runs;
using RunRecordBytes::Value16;

namespace {

QVRichString Rich(const char16_t* text) {
  QVRichString rich;
  rich.SetText(QVString(text));
  return rich;
}

void Set16(QVRichString& rich, int kind, SRange range, int mode, uint16_t value) {
  const std::vector<uint8_t> payload = Value16(value);
  rich.SetRun(kind, range, mode, payload.data(), 2);
}

}  // namespace

TEST(QVRichString, SetRunWritesLittleEndianRecordsByteForByte) {
  QVRichString rich = Rich(u"abcdef");
  Set16(rich, QVRichString::kUnderline, {1, 3}, 2, 0x0102);
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x02, 0x01};
  const QVData& list = rich.GetUnderlineRuns();
  ASSERT_EQ(list.GetSize(), static_cast<int32_t>(expected.size()));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), list.GetBuffer()));
  // Mode 2 on an empty range and mode 0 give a run that stays apart.
  Set16(rich, QVRichString::kStrikeOut, {2, 0}, 2, 1);
  Set16(rich, QVRichString::kOutline, {2, 2}, 0, 1);
  EXPECT_EQ(Runs(rich.GetStrikeOutRuns()), (std::vector<Record>{{2, 0, 0, Value16(1)}}));
  EXPECT_EQ(Runs(rich.GetOutlineRuns()), (std::vector<Record>{{2, 2, 0, Value16(1)}}));
}

TEST(QVRichString, KindsOutsideTheCodesSelectTheFontList) {
  QVRichString rich = Rich(u"ab");
  Set16(rich, QVRichString::kFont, {0, 1}, 2, 7);
  EXPECT_EQ(&rich.GetRunList(0), &rich.GetFontRuns());
  EXPECT_EQ(&rich.GetRunList(16), &rich.GetFontRuns());
  EXPECT_NE(&rich.GetRunList(12), &rich.GetFontRuns());
  EXPECT_EQ(rich.CountRuns(0), 1);
}

TEST(QVRichString, SettingAValueInsideARunSplitsItAndSettingItBackJoins) {
  QVRichString rich = Rich(u"0123456789");
  Set16(rich, QVRichString::kFont, {0, 10}, 2, 0);
  Set16(rich, QVRichString::kFont, {2, 2}, 2, 1);
  EXPECT_EQ(Runs(rich.GetFontRuns()),
            (std::vector<Record>{{0, 2, 1, Value16(0)}, {2, 2, 1, Value16(1)}, {4, 6, 1, Value16(0)}}));
  Set16(rich, QVRichString::kFont, {2, 2}, 2, 0);
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{0, 10, 1, Value16(0)}}));
}

TEST(QVRichString, TypingAtARunsEndContinuesFontsButNotRuby) {
  QVRichString rich = Rich(u"abcd");
  Set16(rich, QVRichString::kFont, {0, 2}, 2, 1);
  Set16(rich, QVRichString::kRuby, {0, 2}, 0, 5);
  rich.Insert(2, u"xy", 2);
  EXPECT_EQ(rich.GetText(), QVString(u"abxycd"));
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{0, 4, 1, Value16(1)}}));
  EXPECT_EQ(Runs(rich.GetRubyRuns()), (std::vector<Record>{{0, 2, 0, Value16(5)}}));
}

TEST(QVRichString, AnEmptyRunAtTheCaretTakesTheTypedCharacters) {
  QVRichString rich = Rich(u"abcd");
  Set16(rich, QVRichString::kFont, {0, 2}, 2, 1);
  Set16(rich, QVRichString::kFont, {2, 0}, 2, 2);
  rich.Insert(2, u"x", 1);
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{0, 2, 1, Value16(1)}, {2, 1, 0, Value16(2)}}));
  // A non-empty, non-joinable run starting at the caret does not take them.
  QVRichString other = Rich(u"abcd");
  Set16(other, QVRichString::kFont, {2, 2}, 0, 2);
  other.Insert(2, u"x", 1);
  EXPECT_EQ(Runs(other.GetFontRuns()), (std::vector<Record>{{3, 2, 0, Value16(2)}}));
}

TEST(QVRichString, DeletingARunKeepsItEmptyAtTheCaret) {
  QVRichString rich = Rich(u"abcdef");
  Set16(rich, QVRichString::kFont, {2, 2}, 2, 1);
  rich.Delete({2, 2});
  EXPECT_EQ(rich.GetText(), QVString(u"abef"));
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{2, 0, 1, Value16(1)}}));
  SRange range;
  uint8_t out[2] = {};
  EXPECT_EQ(rich.GetRun(QVRichString::kFont, 2, out, 2, range, true), 2);
  EXPECT_EQ(rich.GetRun(QVRichString::kFont, 2, out, 2, range, false), 0);
}

TEST(QVRichString, ReplacingARunKeepsFontsAndDropsRuby) {
  QVRichString rich = Rich(u"abcdef");
  Set16(rich, QVRichString::kFont, {2, 2}, 2, 1);
  Set16(rich, QVRichString::kRuby, {2, 2}, 0, 9);
  rich.Replace({2, 2}, u"XYZ", 3);
  EXPECT_EQ(rich.GetText(), QVString(u"abXYZef"));
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{2, 3, 1, Value16(1)}}));
  EXPECT_EQ(rich.GetRubyRuns().GetSize(), 0);
}

TEST(QVRichString, EmptyOrOutsideRangesChangeNothing) {
  QVRichString rich = Rich(u"abc");
  Set16(rich, QVRichString::kFont, {0, 3}, 2, 1);
  const QVRichString before = rich;
  rich.Replace({1, 0}, u"x", 1);
  rich.Delete({5, 2});
  rich.Insert(-1, u"x", 1);
  rich.Insert(1, u"x", 0);
  EXPECT_EQ(rich.GetText(), before.GetText());
  EXPECT_EQ(Runs(rich.GetFontRuns()), Runs(before.GetRunList(QVRichString::kFont)));
  rich.Insert(99, u"d", 1);
  EXPECT_EQ(rich.GetText(), QVString(u"abcd"));
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{0, 4, 1, Value16(1)}}));
}

TEST(QVRichString, ParagraphRunsCoverWholeParagraphsAndAnswerAtTheEnd) {
  QVRichString rich = Rich(u"ab\r\ncd\nef");
  // The caret widens to its paragraph, so the run is not empty and mode 2 makes it joinable.
  Set16(rich, QVRichString::kAlignment, {5, 0}, 2, 3);
  EXPECT_EQ(Runs(rich.GetAlignmentRuns()), (std::vector<Record>{{4, 3, 1, Value16(3)}}));
  Set16(rich, QVRichString::kAlignment, {8, 0}, 2, 4);
  SRange range;
  uint8_t out[2] = {};
  EXPECT_EQ(rich.GetRun(QVRichString::kAlignment, 9, out, 2, range, false), 2);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(range, (SRange{7, 2}));
  const QVRichString empty;
  EXPECT_EQ(empty.GetRun(QVRichString::kAlignment, 0, out, 2, range, false), 0);
}

TEST(QVRichString, ParagraphRangeStopsAtBreaksAndFlaggedObjects) {
  QVRichString rich = Rich(u"ab\r\ncd ef\ngh");
  EXPECT_EQ(rich.GetParagraphRange({1, 0}), (SRange{0, 4}));
  EXPECT_EQ(rich.GetParagraphRange({5, 2}), (SRange{4, 6}));
  EXPECT_EQ(rich.GetParagraphRange({11, 0}), (SRange{10, 2}));
  // The space at 6 is an inline object that bounds paragraphs.
  std::vector<uint8_t> object(40, 0);
  object[QVRichString::kInlineObjectBreakFlag] = 1;
  rich.SetRun(QVRichString::kInlineObject, {6, 1}, 0, object.data(), 40);
  EXPECT_EQ(rich.GetParagraphRange({5, 0}), (SRange{4, 2}));
  EXPECT_EQ(rich.GetParagraphRange({8, 0}), (SRange{7, 3}));
  EXPECT_EQ(rich.GetParagraphRange({6, 1}), (SRange{6, 0}));
}

TEST(QVRichString, LastLineRange) {
  struct Case {
    const char16_t* text;
    SRange expected;
  };
  const Case cases[] = {{u"", {0, 0}},       {u"\n", {1, 0}},           {u"ab", {0, 2}},
                        {u"ab\ncd", {3, 2}}, {u"ab\r\ncd\r\n", {4, 4}}, {u"ab\n\n", {3, 1}}};
  for (const Case& c : cases) EXPECT_EQ(Rich(c.text).GetLastLineRange(), c.expected) << int(c.text[0]);
}

TEST(QVRichString, InsertingRichTextSplitsRunsAndJoinsEqualRuby) {
  QVRichString rich = Rich(u"abcdef");
  Set16(rich, QVRichString::kFont, {0, 6}, 2, 1);
  Set16(rich, QVRichString::kRuby, {3, 2}, 0, 9);
  QVRichString inserted = Rich(u"XY");
  Set16(inserted, QVRichString::kFont, {0, 2}, 2, 2);
  Set16(inserted, QVRichString::kRuby, {0, 2}, 0, 9);
  rich.InsertRich(1, inserted);
  EXPECT_EQ(rich.GetText(), QVString(u"aXYbcdef"));
  EXPECT_EQ(Runs(rich.GetFontRuns()),
            (std::vector<Record>{{0, 1, 1, Value16(1)}, {1, 2, 1, Value16(2)}, {3, 5, 1, Value16(1)}}));
  // Inserted where the ruby starts, an equal ruby record joins it although ruby is not joinable.
  rich.InsertRich(5, inserted);
  EXPECT_EQ(Runs(rich.GetRubyRuns()), (std::vector<Record>{{1, 2, 0, Value16(9)}, {5, 4, 1, Value16(9)}}));
}

TEST(QVRichString, CopiesShareUntilChangedAndRunsCopyWithoutText) {
  QVRichString rich = Rich(u"abc");
  Set16(rich, QVRichString::kUnderline, {0, 2}, 2, 1);
  QVRichString copy = rich;
  EXPECT_EQ(copy.GetUnderlineRuns().GetBuffer(), rich.GetUnderlineRuns().GetBuffer());
  rich.Delete({0, 1});
  EXPECT_EQ(copy.GetText(), QVString(u"abc"));
  EXPECT_EQ(Runs(copy.GetUnderlineRuns()), (std::vector<Record>{{0, 2, 1, Value16(1)}}));
  QVRichString runsOnly = Rich(u"zzzz");
  runsOnly.CopyRunsFrom(copy);
  EXPECT_EQ(runsOnly.GetText(), QVString(u"zzzz"));
  EXPECT_EQ(Runs(runsOnly.GetUnderlineRuns()), Runs(copy.GetUnderlineRuns()));
  runsOnly.ClearRuns();
  EXPECT_EQ(runsOnly.CountRuns(QVRichString::kUnderline), 0);
  EXPECT_EQ(runsOnly.GetLength(), 4);
}

TEST(QVRichString, AssignRangeTakesThePartWithItsRuns) {
  QVRichString rich = Rich(u"abcdef");
  Set16(rich, QVRichString::kFont, {1, 3}, 2, 1);
  QVRichString part;
  part.AssignRange(rich, {2, 10});
  EXPECT_EQ(part.GetText(), QVString(u"cdef"));
  EXPECT_EQ(Runs(part.GetFontRuns()), (std::vector<Record>{{0, 2, 1, Value16(1)}}));
  part.AssignRange(rich, {9, 2});
  EXPECT_EQ(part.GetLength(), 0);
  EXPECT_EQ(part.CountRuns(QVRichString::kFont), 0);
}

TEST(QVRichString, RubySpanCoversConsecutiveOverlappingRuns) {
  QVRichString rich = Rich(u"abcdefgh");
  Set16(rich, QVRichString::kRuby, {1, 2}, 0, 1);
  Set16(rich, QVRichString::kRuby, {3, 2}, 0, 2);
  Set16(rich, QVRichString::kRuby, {6, 1}, 0, 3);
  EXPECT_EQ(rich.GetRubySpan({2, 2}), (SRange{1, 4}));
  EXPECT_EQ(rich.GetRubySpan({1, 0}), (SRange{0, -1}));
  EXPECT_EQ(rich.GetRubySpan({5, 1}), (SRange{0, -1}));
}

TEST(QVRichString, CharacterOutOfRangeThrows) {
  const QVRichString rich = Rich(u"ab");
  EXPECT_EQ(rich.GetCharAt(1), u'b');
  EXPECT_ANY_THROW(rich.GetCharAt(2));
}

TEST(QVRichString, PairedKindsTravelTogether) {
  QVRichString source = Rich(u"abcdef");
  Set16(source, QVRichString::kStringValue, {1, 2}, 2, 5);
  Set16(source, QVRichString::kCharBox, {1, 2}, 2, 6);
  Set16(source, QVRichString::kFont, {0, 6}, 2, 1);
  QVRichString part;
  part.ExtractRunsOfKind(QVRichString::kStringValue, source, {1, 3});
  EXPECT_EQ(Runs(part.GetStringValueRuns()), (std::vector<Record>{{0, 2, 1, Value16(5)}}));
  EXPECT_EQ(Runs(part.GetCharBoxRuns()), (std::vector<Record>{{0, 2, 1, Value16(6)}}));
  EXPECT_EQ(part.CountRuns(QVRichString::kFont), 0);
  QVRichString target = Rich(u"xyz");
  target.PasteRunsOfKind(QVRichString::kCharBox, {1, 0}, part);
  EXPECT_EQ(Runs(target.GetStringValueRuns()), (std::vector<Record>{{1, 2, 1, Value16(5)}}));
  EXPECT_EQ(Runs(target.GetCharBoxRuns()), (std::vector<Record>{{1, 2, 1, Value16(6)}}));
  EXPECT_EQ(target.CountRuns(QVRichString::kFont), 0);
}

TEST(QVRichString, JoiningAfterSetDependsOnTheKind) {
  struct Case {
    int kind;
    uint16_t value;
    int32_t runs;
  };
  // Annotations join only when their first field is 1; string values never join.
  const Case cases[] = {{QVRichString::kAnnotation, 1, 1},
                        {QVRichString::kAnnotation, 2, 2},
                        {QVRichString::kStringValue, 1, 2},
                        {QVRichString::kUnderline, 1, 1}};
  for (const Case& c : cases) {
    QVRichString rich = Rich(u"abcd");
    Set16(rich, c.kind, {0, 2}, 2, c.value);
    Set16(rich, c.kind, {2, 2}, 2, c.value);
    EXPECT_EQ(rich.CountRuns(c.kind), c.runs) << "kind " << c.kind << " value " << c.value;
  }
}

TEST(QVRichString, PastingRunsOverARangeReplacesTheirRuns) {
  QVRichString target = Rich(u"abcdef");
  Set16(target, QVRichString::kFont, {0, 6}, 2, 1);
  QVRichString source = Rich(u"XY");
  Set16(source, QVRichString::kFont, {0, 2}, 2, 2);
  target.PasteRuns({2, 2}, source);
  EXPECT_EQ(Runs(target.GetFontRuns()),
            (std::vector<Record>{{0, 2, 1, Value16(1)}, {2, 2, 1, Value16(2)}, {4, 2, 1, Value16(1)}}));
}

TEST(QVRichString, NormalizeDropsEmptyRunsButNotInlineObjects) {
  QVRichString rich = Rich(u"abcde");
  Set16(rich, QVRichString::kFont, {0, 2}, 2, 1);
  Set16(rich, QVRichString::kFont, {3, 2}, 2, 1);
  Set16(rich, QVRichString::kFont, {2, 0}, 0, 7);
  std::vector<uint8_t> object(40, 0);
  rich.SetRun(QVRichString::kInlineObject, {1, 0}, 0, object.data(), 40);
  ASSERT_EQ(rich.CountRuns(QVRichString::kFont), 3);
  rich.Normalize();
  EXPECT_EQ(Runs(rich.GetFontRuns()), (std::vector<Record>{{0, 2, 1, Value16(1)}, {3, 2, 1, Value16(1)}}));
  EXPECT_EQ(rich.CountRuns(QVRichString::kInlineObject), 1);
}

TEST(QVRichString, GettersCopyUpToTheCallersBufferAndKnowWhereEmptyRunsCount) {
  QVRichString rich = Rich(u"abcd");
  std::vector<uint8_t> object(44);
  for (size_t i = 0; i < object.size(); ++i) object[i] = static_cast<uint8_t>(i + 1);
  rich.SetRun(QVRichString::kInlineObject, {1, 1}, 0, object.data(), 44);
  uint8_t out[42] = {};
  SRange range;
  EXPECT_EQ(rich.GetRun(QVRichString::kInlineObject, 1, out, 41, range, false), 44);
  EXPECT_EQ(out[40], 41);
  EXPECT_EQ(out[41], 0);
  EXPECT_EQ(range, (SRange{1, 1}));
  // Short values are found inside runs only, even when empty runs are asked for.
  Set16(rich, QVRichString::kShortValue, {2, 0}, 1, 3);
  EXPECT_EQ(rich.GetRun(QVRichString::kShortValue, 2, out, 2, range, true), 0);
  Set16(rich, QVRichString::kUnderline, {2, 0}, 1, 3);
  EXPECT_EQ(rich.GetRun(QVRichString::kUnderline, 2, out, 2, range, true), 2);
}
