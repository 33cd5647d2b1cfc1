#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

class QVLegacyFont;

// Text drawn with a system font: as ink coverage in a one-channel offscreen, as one-bit glyph
// masks, or in colour onto an image through the coverage. Each call renders its glyphs once
// and copies the result into the blocks of the target. Text flags and alignment words are
// those of the native font service. An empty text, or a letter of other than 1 or 2 units,
// draws nothing; a target or mask that cannot be laid out is left alone.

// Lays the target out as a one-channel offscreen of the size and fills it with the coverage of
// the text on one line (0 no ink, 255 full ink).
void DrawStringCoverage(QVLegacyFont& font, const QVVOffscreen::Pointer& target, const QVString& text,
                        const SSize& size, int32_t textFlags);
// The same with each code point at its own position along the writing direction: a non-zero
// position p puts it at floor(p + 0.5), a zero one continues from the previous advance. A tab
// advances like a space, other control units draw nothing and do not advance. Nothing is done
// when there are fewer positions than units.
void DrawPositionedCoverage(QVLegacyFont& font, const QVVOffscreen::Pointer& target, const QVString& text,
                            const SSize& size, const std::vector<double>& positions);
// One code point into a new mask of the size, its cell's top-left at the origin.
void DrawGlyphMask(QVLegacyFont& font, QVBitmap1Bit& mask, const char16_t* units, int32_t count,
                   const SPoint& origin, const SSize& size);
// Only the outline of the code point, stroked with a pen of the width.
void DrawGlyphOutlineMask(QVLegacyFont& font, QVBitmap1Bit& mask, const char16_t* units, int32_t count,
                          const SPoint& origin, const SSize& size, int32_t penWidth);
// The text in the colour and alpha, placed in the layout rectangle by the alignment word and
// drawn only inside the clip rectangle.
void DrawStringInRect(QVLegacyFont& font, const QVVOffscreen::Pointer& target, float left, float top,
                      float right, float bottom, const QVString& text, int32_t alignment, int32_t textFlags,
                      const QVRGBColor& colour, const QVChannel& alpha, const SRect& clip);
// The text with its natural extent aligned to the point.
void DrawStringAt(QVLegacyFont& font, const QVVOffscreen::Pointer& target, float x, float y,
                  const QVString& text, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                  const QVChannel& alpha, const SRect& clip);

}  // namespace Quivane
