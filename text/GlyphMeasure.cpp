#include "text/GlyphMeasure.h"

#include <cmath>

#include "text/QVKSTextWord.h"

namespace Quivane {

namespace {

bool IsVerticalFont(const QVFont& font) { return (font.GetStyle() & QVFont::kStyleVertical) != 0; }

// The punctuation characters whose cells may be narrowed, each with the option bit that
// enables it; an opening and a closing character of one pair share a bit.
struct SPunctuation {
  char16_t character;
  uint32_t flag;
};
constexpr SPunctuation kPunctuation[] = {
    {u'、', 0x1},    {u'。', 0x2},    {u'，', 0x4},    {u'．', 0x8},   {u'’', 0x80},
    {u'”', 0x100},   {u'）', 0x200},  {u'」', 0x400},  {u'》', 0x800}, {u'｝', 0x1000},
    {u'』', 0x2000}, {u'】', 0x4000}, {u'（', 0x200},  {u'「', 0x400}, {u'《', 0x800},
    {u'｛', 0x1000}, {u'『', 0x2000}, {u'【', 0x4000}, {u'‘', 0x80},   {u'“', 0x100},
    {u'〝', 0x8000}, {u'〟', 0x8000}, {u'・', 0x10},   {u'：', 0x20},  {u'；', 0x40},
};

uint32_t PunctuationFlag(const QVString& text) {
  if (text.GetLength() != 1) return 0;
  for (const SPunctuation& each : kPunctuation) {
    if (each.character == text.At(0)) return each.flag;
  }
  return 0;
}

int32_t CeilDiv(int32_t value, int32_t scale) {
  return static_cast<int32_t>(std::ceil(static_cast<double>(value) / scale));
}

}  // namespace

bool FontCanBeMade(double emAtScale) {
  return std::isfinite(emAtScale) && emAtScale > 0.0 && emAtScale <= kLargestTextEm;
}

bool FontCanBeMade(const QVFont& font) { return FontCanBeMade(font.GetSizeValue()); }

int32_t FirstCharacterLength(const QVString& text) {
  const int32_t length = text.GetLength();
  if (length == 0) return 0;
  return QVString::IsSurrogate(text.At(0)) && length >= 2 ? 2 : 1;
}

SSize MeasureChar(const QVFont& font, const QVString& text) {
  const int32_t length = text.GetLength();
  if ((length != 1 && length != 2) || !FontCanBeMade(font)) return {};
  const bool vertical = IsVerticalFont(font);
  SSize size;
  SRect ink;
  int32_t advance = 0;
  SFontMetrics metrics;
  const bool hasMetrics = font.GetOutlineMetrics(metrics) != 0;
  if (font.GetGlyphInk(text.GetBuffer(), length, ink, advance) != 0) {
    size.width = advance;
  } else {
    // The string size of a vertical font is already exchanged.
    const SSize string = font.GetStringSize(text);
    size = vertical ? SSize{string.height, string.width} : string;
  }
  if (hasMetrics) size.height = static_cast<int32_t>(metrics.ascent + metrics.descent);
  return vertical ? SSize{size.height, size.width} : size;
}

bool GetGlyphBox(const QVFont& font, const QVString& text, SRect& box, SPoint& origin, SPoint& advance) {
  const int32_t length = FirstCharacterLength(text);
  SRect ink;
  int32_t along = 0;
  if (length == 0 || !FontCanBeMade(font) || font.GetGlyphInk(text.GetBuffer(), length, ink, along) == 0)
    return false;
  if (IsVerticalFont(font)) {
    box = ink;
    origin = SPoint{ink.left, -ink.top};
    advance = SPoint{0, along};
    return true;
  }
  SFontMetrics metrics;
  const int32_t ascent = font.GetOutlineMetrics(metrics) != 0 ? static_cast<int32_t>(metrics.ascent) : 0;
  box = SRect{ink.left, ascent + ink.top, ink.right, ascent + ink.bottom};
  origin = SPoint{ink.left, -ink.bottom};
  advance = SPoint{along, 0};
  return true;
}

bool GetCharABCWidths(const QVFont& font, const QVString& text, int32_t& a, int32_t& b, int32_t& c) {
  return text.GetLength() > 0 && FontCanBeMade(font) && font.GetCharWidths(text.At(0), a, b, c) != 0;
}

void GetWordMargin(const QVFont& font, const QVKSTextWord& word, int32_t cellWidth, int32_t& marginX,
                   int32_t& marginY) {
  marginX = 0;
  marginY = 0;
  if (word.text.GetLength() == 0 || (word.styleFlags & QVKSTextWord::kLineBreak) != 0) return;
  SRect box;
  SPoint origin;
  SPoint advance;
  if (GetGlyphBox(font, word.text, box, origin, advance)) {
    const int32_t extent = box.left < 0 ? box.right - 2 * box.left : box.right;
    if (cellWidth < extent) marginX += extent;
    // Horizontally the baseline lies at the ink bottom less the origin's second value; a
    // vertical glyph's cell ends one advance below its origin.
    const int32_t depth = IsVerticalFont(font) ? box.bottom - advance.y : -origin.y;
    if (depth > 0) marginY += depth;
  }
  const int32_t hollow = (word.styleFlags & QVKSTextWord::kOutlineThin) != 0    ? 4
                         : (word.styleFlags & QVKSTextWord::kOutlineThick) != 0 ? 8
                                                                                : 0;
  marginX += hollow;
  marginY += hollow;
}

bool AdjustPunctuationSize(const QVFont& font, const QVString& text, SSize& size, int32_t& offsetX,
                           int32_t& offsetY, bool vertical, uint32_t punctuationFlags, int32_t scale,
                           bool verticalFont) {
  const uint32_t flag = PunctuationFlag(text);
  if (flag == 0 || (punctuationFlags & flag) == 0) return false;
  if (!vertical) {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    if (GetCharABCWidths(font, text, a, b, c)) {
      // The ink keeps a third of the space on either side.
      const int32_t width = b + 2 + (a > 0 ? a / 3 : 0) + (c > 0 ? c / 3 : 0);
      size.width = CeilDiv(width, scale);
      offsetX += static_cast<int32_t>(-2.0 * a / 3.0 / scale);
    }
  } else if (verticalFont) {
    SRect box;
    SPoint origin;
    SPoint advance;
    if (GetGlyphBox(font, text, box, origin, advance) && advance.y > 0) {
      const int32_t d = origin.y;
      const int32_t ink = box.bottom - box.top;
      int32_t height = d < 0 ? ink + 2 - d / 3 : ink + 2;
      if (advance.y + d - ink > 0) height += (advance.y + d - ink) / 3;
      size.height = CeilDiv(height, scale);
      offsetY += static_cast<int32_t>(2.0 * d / 3.0 / scale);
    }
  }
  return true;
}

}  // namespace Quivane
