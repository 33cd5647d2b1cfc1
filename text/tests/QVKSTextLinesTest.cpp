#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/tests/LaidOutTextSupport.h"

using namespace Quivane;

namespace {

class QVKSTextLinesTest : public LaidOutTextTest {
 protected:
  // Lays the text out; the text rectangle is kept in m_rect, the full one in m_result.
  void Lay(QVKSText& text) { ASSERT_EQ(1, text.Layout(m_rect, m_result)); }

  SRect m_rect;
  SRect m_result;
};

// Height of a cell of IPAGothic at 12 points laid out at four times: its line, divided by 4.
int32_t CellHeight() {
  FreeTypeReference reference("IPAGothic", 48);
  return reference.LineHeight() / 4;
}

}  // namespace

TEST_F(QVKSTextLinesTest, LinesStackWithTheirSpacingAndLineBreaksAreAThirdWide) {
  const int32_t height = CellHeight();
  QVKSText text;
  Fill(text, u"IPAGothic", 12.0, u"AB\nC\n\nD");
  text.SetLineSpace(1, 5.0);
  Lay(text);
  EXPECT_EQ(text.GetWord(0).cellRect.top, 0);
  EXPECT_EQ(text.GetWord(3).cellRect.top, height + 5);
  // A line of only a line break is as high as the line before it.
  EXPECT_EQ(text.GetWord(6).cellRect.top, 3 * height + 5);
  EXPECT_EQ(m_rect.bottom, 4 * height + 5);
  // The line break's cell is a third of its square.
  EXPECT_EQ(text.GetWord(2).cellRect.GetWidth(), std::max(1, height / 3));
  EXPECT_EQ(text.GetWord(2).cellRect.left, text.GetWord(1).cellRect.right);
}

TEST_F(QVKSTextLinesTest, PercentSpacingMovesLinesByPartsOfTheLineBeforeAndOnlyLineZeroGetsRubyRoom) {
  const int32_t height = CellHeight();
  QVKSTextRubi rubi;
  rubi.text = QVString(u"か");
  rubi.fontName = QVString(u"IPAGothic");
  rubi.size = 6.0;
  rubi.firstWord = 2;
  rubi.lastWord = 2;
  for (double percent : {100.0, 150.0}) {
    QVKSText text;
    text.SetFlags(QVKSText::kOversample | QVKSText::kLineSpacePercent);
    Fill(text, u"IPAGothic", 12.0, u"A\nB");
    text.SetLineSpacePercent(1, percent);
    text.AddRubi(rubi);
    Lay(text);
    const auto expected = static_cast<int32_t>(std::floor(height + (percent - 100.0) * height / 100.0 + 0.5));
    EXPECT_EQ(text.GetWord(2).cellRect.top, expected) << percent;
  }
  // Without percent spacing every line reserves the room of its rubies.
  QVKSText text;
  Fill(text, u"IPAGothic", 12.0, u"A\nB");
  text.AddRubi(rubi);
  Lay(text);
  FreeTypeReference kana("IPAGothic:bold", 24);
  EXPECT_EQ(text.GetWord(2).cellRect.top, height + kana.LineHeight() / 4);
}

TEST_F(QVKSTextLinesTest, MixedSizesShareTheBaselineOfTheLargestDescent) {
  QVKSText text;
  Fill(text, u"DejaVu Sans", 24.0, u"A");
  Fill(text, u"DejaVu Sans", 12.0, u"a");
  Lay(text);
  FreeTypeReference large("DejaVu Sans", 96);
  FreeTypeReference small("DejaVu Sans", 48);
  const double deepest = large.Descent() / 4.0;
  const double shallow = small.Descent() / 4.0;
  const QVKSTextWord& big = text.GetWord(0);
  const QVKSTextWord& little = text.GetWord(1);
  EXPECT_EQ(big.cellRect.bottom, m_rect.bottom);
  EXPECT_EQ(little.cellRect.bottom, m_rect.bottom - static_cast<int32_t>(deepest - shallow));
  // Both baselines (cell bottom less descent) lie within a pixel of each other.
  EXPECT_NEAR(big.cellRect.bottom - big.descent, little.cellRect.bottom - little.descent, 1.0);
}

TEST_F(QVKSTextLinesTest, OnlyAnItalicLastCharacterWidensTheLineAndLinesAlign) {
  for (int32_t italic : {0, 1}) {
    QVKSText text;
    Fill(text, u"IPAGothic", 12.0, u"A");
    Fill(text, u"IPAGothic", 12.0, u"B", italic == 1 ? QVKSTextWord::kItalic : 0);
    Lay(text);
    const int32_t width = text.GetWord(1).cellRect.right;
    EXPECT_EQ(m_rect.right, width + (italic == 1 ? text.GetWord(1).cellRect.GetHeight() / 2 : 0));
  }
  QVKSText first;
  Fill(first, u"IPAGothic", 12.0, u"B", QVKSTextWord::kItalic);
  Fill(first, u"IPAGothic", 12.0, u"A");
  Lay(first);
  EXPECT_EQ(m_rect.right, first.GetWord(1).cellRect.right);
  for (uint32_t align : {QVKSText::kAlignCentre, QVKSText::kAlignEnd}) {
    QVKSText text;
    text.SetFlags(QVKSText::kOversample | align);
    Fill(text, u"IPAGothic", 12.0, u"漢漢漢\n漢");
    Lay(text);
    const int32_t lack = text.GetWord(2).cellRect.right - text.GetWord(0).cellRect.GetWidth();
    EXPECT_EQ(text.GetWord(4).cellRect.left, align == QVKSText::kAlignCentre ? lack / 2 : lack);
    EXPECT_EQ(text.GetWord(0).cellRect.left, 0);
  }
}

TEST_F(QVKSTextLinesTest, TheTextRectangleStopsAtTenThousandAndTheResultDoesNot) {
  QVKSText text;
  text.SetFlags(0);
  Fill(text, u"IPAGothic", 400.0, u"漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢漢");
  Lay(text);
  FreeTypeReference reference("IPAGothic", 400);
  EXPECT_EQ(m_result.right, 30 * reference.Advance(U'漢'));
  EXPECT_GT(m_result.right, 10000);
  EXPECT_EQ(m_rect.right, 10000);
}

TEST_F(QVKSTextLinesTest, SizesNoFontCanBeMadeAtMeasureAndDrawNothing) {
  for (double size : {std::numeric_limits<double>::quiet_NaN(), -1.0, 2600.0}) {
    SCOPED_TRACE(size);
    QVKSText text;
    Fill(text, u"IPAGothic", size, u"漢A");
    Lay(text);
    EXPECT_EQ(text.GetWord(0).cellRect.GetWidth(), 1);
    EXPECT_EQ(text.GetWord(0).cellRect.GetHeight(), 1);
    QVVOffscreen::Pointer target = Target(8, 8);
    const std::vector<uint8_t> clear = Pixels(*target);
    m_seam.renders = 0;
    ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
    EXPECT_EQ(m_seam.renders, 0);
    EXPECT_EQ(Pixels(*target), clear);
    ASSERT_TRUE(text.GetWord(0).bitmap);
    EXPECT_LE(text.GetWord(0).bitmap->GetWidth() * text.GetWord(0).bitmap->GetHeight(), 4);
  }
}

TEST_F(QVKSTextLinesTest, SelectionsFollowLinesAndUprightGroups) {
  QVKSText text;
  Fill(text, u"IPAGothic", 12.0, u"ab\ncd\nef");
  Lay(text);
  ASSERT_EQ(1, text.Draw(*Target(m_rect.right, m_rect.bottom), 0, 0, true));
  std::vector<SRect> rects;
  // Inside one line: from the first character's left to the last one's right.
  text.GetRangeRects(3, 2, rects);
  ASSERT_EQ(rects.size(), 1u);
  const SRect line1 = text.GetLineRectOfWord(&text.GetWord(3));
  EXPECT_EQ(rects[0],
            (SRect{text.GetWord(3).hitRect.left, line1.top, text.GetWord(4).hitRect.right, line1.bottom}));
  // Over three lines: the tail of the first, the whole second and the head of the third.
  text.GetRangeRects(1, 6, rects);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].left, text.GetWord(1).hitRect.left);
  EXPECT_EQ(rects[1], line1);
  EXPECT_EQ(rects[2].right, text.GetWord(6).hitRect.right);
  EXPECT_EQ(rects[2].left, text.GetWord(6).cellRect.left);
  text.GetRangeRects(1, 0, rects);
  EXPECT_TRUE(rects.empty());
  // The composition underline: one pixel below the line.
  text.GetRangeBounds(0, 2, rects);
  ASSERT_EQ(rects.size(), 1u);
  const SRect line0 = text.GetLineRectOfWord(&text.GetWord(0));
  EXPECT_EQ(rects[0], (SRect{text.GetWord(0).hitRect.left, line0.bottom, text.GetWord(1).hitRect.right,
                             line0.bottom + 1}));

  // Only an upright pair of digits: their two hit rectangles.
  QVKSText vertical;
  vertical.SetFlags(QVKSText::kOversample | QVKSText::kVertical);
  Fill(vertical, u"IPAGothic", 12.0, u"漢12字");
  for (int32_t i : {1, 2}) vertical.GetWord(i).styleFlags |= QVKSTextWord::kHorizontalInVertical;
  Lay(vertical);
  ASSERT_EQ(1, vertical.Draw(*Target(m_rect.right, m_rect.bottom), 0, 0, true));
  vertical.GetRangeRects(1, 2, rects);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], vertical.GetWord(1).hitRect);
  EXPECT_EQ(rects[1], vertical.GetWord(2).hitRect);
  // After a kanji, the caret before the pair ends the kanji.
  const SRect caret = vertical.GetCaretRect(1, SSize{100, 100}, 12.0, 0.0);
  EXPECT_EQ(caret.top, vertical.GetWord(0).hitRect.bottom - 1);
  EXPECT_EQ(caret.bottom, vertical.GetWord(0).hitRect.bottom + 1);
}

TEST_F(QVKSTextLinesTest, TheCaretAfterAFinalLineBreakStandsOnTheNewLine) {
  QVKSText text;
  text.SetFlags(QVKSText::kOversample | QVKSText::kAlignCentre);
  Fill(text, u"IPAGothic", 12.0, u"AB\n");
  Lay(text);
  ASSERT_EQ(1, text.Draw(*Target(m_rect.right, m_rect.bottom), 0, 0, true));
  const SRect line = text.GetLineRectOfWord(&text.GetWord(2));
  EXPECT_EQ(text.GetCaretRect(3, SSize{100, 50}, 12.0, 1.0),
            (SRect{50, line.bottom + 1, 51, line.bottom + 14}));
  // Inside the text the caret is a bar two units wide at the character's left.
  const SRect before = text.GetCaretRect(1, SSize{100, 50}, 12.0, 1.0);
  EXPECT_EQ(before.left, text.GetWord(1).hitRect.left - 1);
  EXPECT_EQ(before.right, text.GetWord(1).hitRect.left + 1);
}
