#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVFont;

// Breaks the text into lines no wider than `maxWidth` pixels in the font (measured with the
// text flags), unit by unit without regard to words: each line is the longest start of the
// rest that fits. A text that fits, the empty text too, is one line. A unit wider than the
// width on its own takes a line by itself, so no text is lost.
//
// Each line is found from the units' single advances and then confirmed by measuring the
// line and the line one unit longer, instead of measuring every shorter start in turn.
void BreakTextToWidth(std::vector<QVString>& lines, const QVString& text, const QVFont& font,
                      int32_t textFlags, int32_t maxWidth);

}  // namespace Quivane
