#pragma once

#include <vector>

#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

class QVGraphicContext;
struct SPoint;
struct SRect;

// The text of the standard controls: the interface font at the display's scale, black ink,
// lines broken only where the text holds a line feed.
QVFont GetControlFont();
std::vector<QVString> SplitControlLines(const QVString& text);
// The lines' widest extent by their line heights added up; an empty text measures 0 by 0.
SSize MeasureControlText(const QVString& text);
// Draws the lines from the top of the rectangle, each aligned by `alignment` (1 left, 2
// centred) and vertically centred when the text is one line.
void DrawControlText(QVGraphicContext& context, const SRect& rect, const QVString& text, int32_t alignment,
                     bool enabled);
// Whether a press or release of the controls falls inside their bounds (right and bottom
// edges outside).
bool IsInsideControl(const SRect& bounds, const SPoint& point);

}  // namespace Quivane
