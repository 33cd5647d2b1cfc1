#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/GlyphMeasure.h"
#include "text/tests/LaidOutTextSupport.h"

using namespace Quivane;

namespace {

class GlyphMeasureTest : public LaidOutTextTest {};

QVFont Font(const char16_t* family, double emAtScale, uint32_t style = 0) {
  return QVFont(QVString(family), emAtScale, style, 72.0);
}

}  // namespace

TEST_F(GlyphMeasureTest, CharactersMeasureTheirAdvanceAndLineExchangedForVerticalFonts) {
  FreeTypeReference reference("IPAGothic", 48);
  const SSize across = MeasureChar(Font(u"IPAGothic", 48.0), QVString(u"A"));
  EXPECT_EQ(across.width, reference.Advance(U'A'));
  EXPECT_EQ(across.height, reference.LineHeight());
  const SSize down = MeasureChar(Font(u"IPAGothic", 48.0, QVFont::kStyleVertical), QVString(u"漢"));
  EXPECT_EQ(down.width, reference.LineHeight());
  EXPECT_GT(down.height, 0);
  EXPECT_EQ(MeasureChar(Font(u"IPAGothic", 48.0), QVString(u"ABC")), SSize{});
  // Fonts the layout never makes measure nothing and have no glyph box.
  SRect box;
  SPoint origin;
  SPoint advance;
  for (double em : {0.0, -4.0, 10001.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(MeasureChar(Font(u"IPAGothic", em), QVString(u"A")), SSize{}) << em;
    EXPECT_FALSE(GetGlyphBox(Font(u"IPAGothic", em), QVString(u"A"), box, origin, advance)) << em;
  }
}

TEST_F(GlyphMeasureTest, EnabledPunctuationIsFittedToItsInk) {
  const QVFont font = Font(u"IPAGothic", 48.0);
  FreeTypeReference reference("IPAGothic", 48);
  const int32_t a = reference.LeftBearing(U'。');
  const int32_t c = reference.RightBearing(U'。');
  const int32_t b = reference.Advance(U'。') - a - c;
  const int32_t fitted = b + 2 + (a > 0 ? a / 3 : 0) + (c > 0 ? c / 3 : 0);
  SSize size{12, 12};
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  EXPECT_TRUE(AdjustPunctuationSize(font, QVString(u"。"), size, offsetX, offsetY, false, 0x2, 4, false));
  EXPECT_EQ(size.width, static_cast<int32_t>(std::ceil(fitted / 4.0)));
  EXPECT_EQ(size.height, 12);
  EXPECT_EQ(offsetX, static_cast<int32_t>(-2.0 * a / 3.0 / 4.0));
  // With its option bit clear, or for a character outside the table, nothing changes.
  for (const char16_t* text : {u"。", u"漢"}) {
    size = SSize{12, 12};
    offsetX = 5;
    EXPECT_FALSE(
        AdjustPunctuationSize(font, QVString(text), size, offsetX, offsetY, false, 0xFFFF & ~0x2, 4, false));
    EXPECT_EQ(size, (SSize{12, 12}));
    EXPECT_EQ(offsetX, 5);
  }
  // Vertically the fit needs the vertical font.
  size = SSize{12, 12};
  EXPECT_TRUE(AdjustPunctuationSize(font, QVString(u"。"), size, offsetX, offsetY, true, 0x2, 4, false));
  EXPECT_EQ(size, (SSize{12, 12}));
  EXPECT_TRUE(AdjustPunctuationSize(Font(u"IPAGothic", 48.0, QVFont::kStyleVertical), QVString(u"。"), size,
                                    offsetX, offsetY, true, 0x2, 4, true));
  EXPECT_LT(size.height, 12);
}

TEST_F(GlyphMeasureTest, WordMarginsCoverInkBeyondTheCellAndHollowOutlines) {
  const QVFont font = Font(u"DejaVu Sans", 48.0);
  QVKSTextWord word;
  word.text = QVString(u"g");
  int32_t x = 0;
  int32_t y = 0;
  GetWordMargin(font, word, 1000, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_GT(y, 0) << "the tail of g reaches below the baseline";
  const int32_t depth = y;
  word.styleFlags = QVKSTextWord::kOutlineThick;
  GetWordMargin(font, word, 1000, x, y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, depth + 8);
  // A cell narrower than the ink gets the whole ink extent.
  word.styleFlags = QVKSTextWord::kOutlineThin;
  GetWordMargin(font, word, 1, x, y);
  EXPECT_GT(x, 4);
  word.styleFlags = QVKSTextWord::kLineBreak;
  GetWordMargin(font, word, 1, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}
