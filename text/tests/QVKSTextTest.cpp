#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/QVKSText.h"

using namespace Quivane;

namespace {

// One word per character; "\r\n", "\r" and "\n" are line-break words.
std::vector<QVKSTextWord> Words(const std::u16string& text) {
  std::vector<QVKSTextWord> words;
  for (size_t i = 0; i < text.size(); ++i) {
    QVKSTextWord word;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      word.text = QVString(u"\r\n");
      ++i;
    } else {
      word.text = QVString(std::u16string(1, text[i]));
    }
    if (word.text.At(0) == u'\r' || word.text.At(0) == u'\n') word.styleFlags = QVKSTextWord::kLineBreak;
    words.push_back(std::move(word));
  }
  return words;
}

void Append(QVKSText& text, const std::u16string& characters) {
  const std::vector<QVKSTextWord> words = Words(characters);
  text.InsertWords(words.data(), static_cast<int32_t>(words.size()), QVKSText::kAtEnd);
}

void Insert(QVKSText& text, const std::u16string& characters, uint32_t index) {
  const std::vector<QVKSTextWord> words = Words(characters);
  text.InsertWords(words.data(), static_cast<int32_t>(words.size()), index);
}

}  // namespace

TEST(QVKSText, StartsEmptyWithOversamplingAndAllPunctuation) {
  const QVKSText text;
  EXPECT_EQ(text.GetFlags(), QVKSText::kOversample);
  EXPECT_EQ(text.GetPunctuationMask(), 0xFFFFu);
  EXPECT_EQ(text.GetWordCount(), 0);
  EXPECT_EQ(text.GetLineSpacePercent(0), 0.0);
}

TEST(QVKSText, AppendedLinesStartWithoutExtraSpace) {
  QVKSText text;
  Append(text, u"a\nb\nc");
  for (int32_t line = 0; line < 3; ++line) {
    text.SetLineSpace(line, 10.0 + line);
    text.SetLineSpacePercent(line, 110.0 + line);
  }
  Append(text, u"\nd\ne");
  for (int32_t line = 0; line < 3; ++line) {
    EXPECT_EQ(text.GetLineSpace(line), 10.0 + line);
    EXPECT_EQ(text.GetLineSpacePercent(line), 110.0 + line);
  }
  for (int32_t line : {3, 4}) {
    EXPECT_EQ(text.GetLineSpace(line), 0.0);
    EXPECT_EQ(text.GetLineSpacePercent(line), 100.0);
  }
}

TEST(QVKSText, ALineBreakInsertedAtTheStartMovesTheLinesDown) {
  QVKSText text;
  Append(text, u"a\nb");
  text.SetLineSpace(0, 5.0);
  text.SetLineSpace(1, 7.0);
  text.SetLineSpacePercent(1, 150.0);
  Insert(text, u"\n", 0);
  EXPECT_EQ(text.GetLineSpace(0), 5.0);
  EXPECT_EQ(text.GetLineSpace(1), 0.0);
  EXPECT_EQ(text.GetLineSpacePercent(1), 100.0);
  EXPECT_EQ(text.GetLineSpace(2), 7.0);
  EXPECT_EQ(text.GetLineSpacePercent(2), 150.0);
}

TEST(QVKSText, DeletingALineBreakMovesTheLinesUp) {
  QVKSText text;
  Append(text, u"a\nb\nc\nd");
  const double spaces[] = {1.0, 2.0, 3.0, 0.0};
  for (int32_t line = 0; line < 4; ++line) text.SetLineSpace(line, spaces[line]);
  // Line 2's break goes: old line 3 (no space of its own) becomes line 2 and takes line 1's.
  text.DeleteWords(1, 5);
  EXPECT_EQ(text.GetWordCount(), 6);
  EXPECT_EQ(text.GetLineSpace(0), 1.0);
  EXPECT_EQ(text.GetLineSpace(1), 2.0);
  EXPECT_EQ(text.GetLineSpace(2), 2.0);
}

TEST(QVKSText, LineTablesStopAtTwoHundredFiftySixLines) {
  QVKSText text;
  std::u16string many;
  for (int i = 0; i < 300; ++i) many += u"x\n";
  Append(text, many);
  for (int32_t line = 0; line < 256; ++line) text.SetLineSpace(line, line);
  text.SetLineSpace(280, 5.0);
  EXPECT_EQ(text.GetLineSpace(280), 0.0);
  Insert(text, u"y\n", 0);
  EXPECT_EQ(text.GetLineSpace(0), 0.0);
  EXPECT_EQ(text.GetLineSpace(1), 0.0);
  EXPECT_EQ(text.GetLineSpace(255), 254.0);
  // Lines 1 to 255 now hold the spacing of lines 0 to 254. Deleting two line breaks moves
  // them up by two; lines 254 and 255 would read past the table and take the line's before.
  text.DeleteWords(4, 0);
  EXPECT_EQ(text.GetLineSpace(0), 1.0);
  EXPECT_EQ(text.GetLineSpace(1), 2.0);
  EXPECT_EQ(text.GetLineSpace(253), 254.0);
  EXPECT_EQ(text.GetLineSpace(254), 254.0);
  EXPECT_EQ(text.GetLineSpace(255), 254.0);
  EXPECT_EQ(text.GetWordCount(), 598);
}

TEST(QVKSText, PositionsCountUnitsAndLineBreaks) {
  QVKSText text;
  Append(text, u"ab\r\ncd");
  EXPECT_EQ(text.GetWordIndexOfPosition(0), 0);
  EXPECT_EQ(text.GetWordIndexOfPosition(3), 3) << "inside CR LF: the index after it";
  EXPECT_EQ(text.GetWordIndexOfPosition(4), 3);
  EXPECT_EQ(text.GetWordIndexOfPosition(99), 5);
  EXPECT_EQ(text.GetLineIndexOfPosition(2), 0);
  EXPECT_EQ(text.GetLineIndexOfPosition(4), 1);
}

TEST(QVKSText, UprightRunsAreLimited) {
  QVKSText text;
  Append(text, u"\u6F2212\u6F22123\u6F22");
  for (int32_t i : {1, 2}) EXPECT_TRUE(text.IsInHorizontalInVerticalRun(i, 2)) << i;
  for (int32_t i : {4, 5, 6}) EXPECT_FALSE(text.IsInHorizontalInVerticalRun(i, 2)) << i;
  EXPECT_TRUE(text.IsInHorizontalInVerticalRun(5, 3));
  EXPECT_FALSE(text.IsInHorizontalInVerticalRun(0, 2));
  EXPECT_FALSE(text.IsInHorizontalInVerticalRun(1, 0));
}

TEST(QVKSText, RubiesFollowTheirWords) {
  QVKSText text;
  Append(text, u"abcdef");
  QVKSTextRubi later;
  later.text = QVString(u"r");
  later.firstWord = 4;
  later.lastWord = 5;
  QVBitmap::Pointer glyph = QVBitmap::CreateShared();
  ASSERT_TRUE(glyph->Init(1, 1, 1, 1));
  later.bitmap = glyph;
  QVKSTextRubi earlier = later;
  earlier.firstWord = 0;
  earlier.lastWord = 1;
  text.AddRubi(later);
  text.AddRubi(earlier);
  text.SortRubis();
  EXPECT_EQ(text.GetRubi(0).firstWord, 0);
  Insert(text, u"xy", 2);
  EXPECT_EQ(text.GetRubi(1).firstWord, 6);
  EXPECT_EQ(text.GetRubi(1).lastWord, 7);
  EXPECT_EQ(text.GetRubi(1).bitmap, nullptr);
  EXPECT_NE(text.GetRubi(0).bitmap, nullptr);
  // Deleting a ruby's first word deletes the ruby.
  text.DeleteWords(1, 0);
  ASSERT_EQ(text.GetRubiCount(), 1);
  EXPECT_EQ(text.GetRubi(0).firstWord, 5);
}

TEST(QVKSText, MovedGlyphsAreDrawnAgain) {
  QVKSText text;
  Append(text, u"abc");
  for (int32_t i = 0; i < 3; ++i) {
    text.GetWord(i).drawnRect = SRect{i * 4, 0, i * 4 + 5, 8};
    text.GetWord(i).copied = 1;
  }
  // The middle word's drawn rectangle overlaps both neighbours.
  text.DeleteWords(1, 1);
  EXPECT_EQ(text.GetWord(0).copied, 0);
  EXPECT_EQ(text.GetWord(1).copied, 0);
  Append(text, u"d");
  text.GetWord(0).copied = 1;
  text.GetWord(0).drawnRect = SRect{0, 0, 2, 2};
  text.GetWord(2).copied = 1;
  text.GetWord(2).drawnRect = SRect{20, 0, 22, 2};
  text.InvalidateDrawState();
  EXPECT_EQ(text.GetWord(0).copied + text.GetWord(2).copied, 0);
}

TEST(QVKSText, CopiesOutliveTheirSource) {
  QVKSText copy;
  {
    QVKSText source;
    Append(source, u"ab");
    source.SetFlags(QVKSText::kVertical);
    source.SetLineSpace(0, 3.0);
    QVBitmap::Pointer glyph = QVBitmap::CreateShared();
    ASSERT_TRUE(glyph->Init(2, 2, 1, 1));
    *glyph->GetPixelAddress(1, 1) = 77;
    source.GetWord(1).bitmap = glyph;
    copy.CopyFrom(source, true);
    QVKSText bare;
    bare.CopyFrom(source, false);
    EXPECT_EQ(bare.GetWord(1).bitmap, nullptr);
  }
  ASSERT_EQ(copy.GetWordCount(), 2);
  EXPECT_EQ(copy.GetFlags(), QVKSText::kVertical);
  EXPECT_EQ(copy.GetLineSpace(0), 3.0);
  ASSERT_NE(copy.GetWord(1).bitmap, nullptr);
  EXPECT_EQ(*copy.GetWord(1).bitmap->GetPixelAddress(1, 1), 77);
}

TEST(QVKSText, LineRectangleUnitesTheCellsOfTheWordsLine) {
  QVKSText text;
  Append(text, u"ab\ncd");
  for (int32_t i = 0; i < 5; ++i) text.GetWord(i).cellRect = SRect{i * 10, i, i * 10 + 10, i + 5};
  EXPECT_EQ(text.GetLineRectOfWord(&text.GetWord(1)), (SRect{0, 0, 30, 7}));
  EXPECT_EQ(text.GetLineRectOfWord(&text.GetWord(4)), (SRect{30, 3, 50, 9}));
}

TEST(QVKSText, OutOfRangeEditsAreCutToTheList) {
  QVKSText text;
  Append(text, u"abc");
  Insert(text, u"d", 99);
  EXPECT_EQ(text.GetWord(3).text, QVString(u"d"));
  text.DeleteWords(10, 2);
  EXPECT_EQ(text.GetWordCount(), 2);
  text.DeleteWords(1, QVKSText::kAtEnd);
  EXPECT_EQ(text.GetWordCount(), 1);
  EXPECT_EQ(text.GetWord(0).text, QVString(u"a"));
}
