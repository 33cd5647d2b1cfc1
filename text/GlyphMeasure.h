#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

class QVKSTextWord;

// Measuring one character of laid-out text with the font of its word. Fonts are made at the
// layout scale, so every value here is in scaled pixels unless said otherwise.

// The largest em (at the layout scale) a font of laid-out text is made at: larger sizes, and
// sizes that are not finite or not positive, count as fonts the system cannot make, which
// measure and draw nothing, so no glyph buffer is ever sized beyond this.
constexpr double kLargestTextEm = 10000.0;
bool FontCanBeMade(double emAtScale);
bool FontCanBeMade(const QVFont& font);

// The first character of the text: 2 units for a surrogate pair, else 1 (0 for no text).
int32_t FirstCharacterLength(const QVString& text);

// (advance, ascent + descent) of a character of 1 or 2 units, exchanged for a vertical font;
// the text's string size where the glyph cannot be measured; (0, 0) for other lengths.
SSize MeasureChar(const QVFont& font, const QVString& text);

// The ink box of the first character measured from its cell's top-left corner, y down, the
// glyph origin and the advance vector. Horizontally the origin is (left, ink bottom above the
// baseline) and the cell's top lies an ascent above the baseline. A vertical font places the
// glyph from its vertical origin, the top of the cell on the column's centre line: the box's
// x is measured from that line, and the origin's second value is how far the ink starts
// above the cell (negative when it starts below the cell's top). False without glyph metrics.
bool GetGlyphBox(const QVFont& font, const QVString& text, SRect& box, SPoint& origin, SPoint& advance);

// The A, B and C widths of the first character; false when unavailable.
bool GetCharABCWidths(const QVFont& font, const QVString& text, int32_t& a, int32_t& b, int32_t& c);

// Extra room a word's bitmap needs beyond its cell of the width: the whole ink extent across
// when the ink is wider than the cell, the ink's depth below the baseline (for a vertical
// font below the cell), and 4 or 8 for hollow outlines.
void GetWordMargin(const QVFont& font, const QVKSTextWord& word, int32_t cellWidth, int32_t& marginX,
                   int32_t& marginY);

// Narrows the cell of an enabled Japanese punctuation character to its ink plus a third of
// the space around it and moves the glyph by the rest; true when it applied. size is in
// layout pixels, the font at scale. Horizontally the fit uses the A, B and C widths, in
// vertical writing with a vertical font the glyph box.
bool AdjustPunctuationSize(const QVFont& font, const QVString& text, SSize& size, int32_t& offsetX,
                           int32_t& offsetY, bool vertical, uint32_t punctuationFlags, int32_t scale,
                           bool verticalFont);

}  // namespace Quivane
