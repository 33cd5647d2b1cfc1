#include "text/QVKSTextWord.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "text/GlyphBitmapCopy.h"
#include "text/GlyphCopy.h"
#include "text/GlyphCoverage.h"
#include "text/GlyphMeasure.h"
#include "text/QVKSText.h"

namespace Quivane {

QVKSTextWord::QVKSTextWord(const QVKSTextWord& other, bool withDrawState) {
  CopyMembers(other, withDrawState);
}

void QVKSTextWord::CopyMembers(const QVKSTextWord& other, bool withDrawState) {
  styleFlags = other.styleFlags;
  fontName = other.fontName;
  fontSize = other.fontSize;
  letterGap = other.letterGap;
  text = other.text;
  cellRect = other.cellRect;
  subPixelX = other.subPixelX;
  subPixelY = other.subPixelY;
  ascent = other.ascent;
  descent = other.descent;
  strikeOut = other.strikeOut;
  underline = other.underline;
  hitRect = other.hitRect;
  spare = other.spare;
  bitmap = withDrawState && other.bitmap ? CopyGlyphBitmap(*other.bitmap) : nullptr;
  copied = withDrawState ? other.copied : 0;
  drawnRect = withDrawState ? other.drawnRect : SRect{};
  clearRect = withDrawState ? other.clearRect : SRect{};
  bitmapOffsetX = withDrawState ? other.bitmapOffsetX : 0;
  bitmapOffsetY = withDrawState ? other.bitmapOffsetY : 0;
  bitmapFlags = withDrawState ? other.bitmapFlags : 0;
  substituteFontName = other.substituteFontName;
  wordColor = other.wordColor;
}

void QVKSTextWord::SetUseFontName(const QVString& name) {
  if (name == fontName) {
    substituteFontName.Empty();
  } else {
    substituteFontName = name;
  }
}

bool QVKSTextWord::IsHorizontalInVerticalMember() const {
  return (styleFlags & kLineBreak) == 0 && (styleFlags & kHorizontalInVertical) != 0;
}

void QVKSTextWord::SetNeedCopyInfo(int32_t x, int32_t y, bool force) {
  if (!bitmap) return;
  const int32_t left = x - bitmapOffsetX;
  const int32_t top = y - bitmapOffsetY;
  const SRect placed{left, top, left + bitmap->GetWidth(), top + bitmap->GetHeight()};
  if (!force && copied != 0 && placed == drawnRect) return;
  copied = 0;
  clearRect = placed == drawnRect ? SRect{} : drawnRect;
  drawnRect = placed;
}

void QVKSTextWord::RefreshBitmap(const QVFont& font, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t scale, bool vertical, bool verticalFont) {
  assert(scale > 0);
  bitmapOffsetX = 0;
  bitmapOffsetY = 0;
  const int32_t length = FirstCharacterLength(text);
  int32_t shiftX = 0;
  int32_t shiftY = 0;
  if (verticalFont) {
    SRect box;
    SPoint origin;
    SPoint advance;
    if (GetGlyphBox(font, text, box, origin, advance) && advance.y > 0 && origin.y > 0) {
      bitmapOffsetY = static_cast<int32_t>(std::ceil(static_cast<double>(origin.y) / scale));
      shiftY += bitmapOffsetY * scale;
    }
  } else {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    if (GetCharABCWidths(font, text, a, b, c) && a < 0) {
      bitmapOffsetX = static_cast<int32_t>(std::ceil(static_cast<double>(-a) / scale));
      shiftX += bitmapOffsetX * scale;
    }
  }
  if (vertical) {
    if (subPixelY > 0.0 && subPixelY < 1.0) shiftY += static_cast<int32_t>(subPixelY * scale);
    if (subPixelX > -1.0 && subPixelX < 1.0) shiftX += static_cast<int32_t>(subPixelX * scale);
  } else {
    if (subPixelX > 0.0 && subPixelX < 1.0) shiftX += static_cast<int32_t>(subPixelX * scale);
    if (subPixelY > 0.0 && subPixelY < 2.0) shiftY -= static_cast<int32_t>(subPixelY * scale);
  }
  const SPoint origin{x * scale + shiftX, y * scale + shiftY};
  const SSize size{std::max(width, 0) * scale, std::max(height, 0) * scale};
  QVBitmap1Bit oneBit;
  // A font the system cannot make renders nothing: the bitmap stays without ink.
  if (length > 0 && FontCanBeMade(font)) {
    if ((styleFlags & (kOutlineThin | kOutlineThick)) != 0) {
      const int32_t pen = (styleFlags & kOutlineThin) != 0 ? 1 : 2;
      font.RenderGlyphOutline1Bit(oneBit, text.GetBuffer(), length, origin, size, pen);
    } else {
      font.RenderGlyph1Bit(oneBit, text.GetBuffer(), length, origin, size);
    }
  }
  bitmap = MakeCoverageBitmap(oneBit, size.width, size.height, scale);
}

void QVKSTextWord::CopyBitmap(const QVKSText& text, QVVOffscreen& target, int32_t x, int32_t y,
                              const QVRGBColor& color, const SRect& clip, bool channelTable) {
  if (!bitmap) return;
  SRect source;
  SRect destination;
  ClipGlyphCopy(*bitmap, x, y, drawnRect, clip, source, destination);
  const bool vertical = (text.GetFlags() & QVKSText::kVertical) != 0;
  if (!vertical && (styleFlags & (kUnderline | kStrikeOut)) != 0)
    DrawLines(text, target, color, clip, channelTable);
  CopyBitmapToOffscreen(target, destination.left, destination.top, *bitmap, color, source, channelTable);
  if (!clip.IsEmpty()) return;
  copied = 1;
  drawnRect = SRect{x, y, x + bitmap->GetWidth(), y + bitmap->GetHeight()};
}

void QVKSTextWord::DrawLines(const QVKSText& text, QVVOffscreen& target, const QVRGBColor& color,
                             const SRect& clip, bool channelTable) const {
  // One height for the whole line: the thickest underline at the highest position among the
  // words whose metrics are known, under the lowest baseline.
  int32_t index = -1;
  for (int32_t i = 0; i < text.GetWordCount(); ++i) {
    if (&text.GetWord(i) == this) index = i;
  }
  double thickness = underline.thickness;
  double position = underline.position;
  double baseline = cellRect.bottom - descent;
  int32_t hitBottom = hitRect.bottom;
  const auto take = [&](const QVKSTextWord& word) {
    if (word.underline.known != 0) {
      thickness = std::max(thickness, word.underline.thickness);
      position = std::min(position, word.underline.position);
    }
    baseline = std::max(baseline, word.cellRect.bottom - word.descent);
    hitBottom = std::max(hitBottom, word.hitRect.bottom);
  };
  const auto isBreak = [](const QVKSTextWord& word) { return (word.styleFlags & kLineBreak) != 0; };
  for (int32_t i = index - 1; index >= 0 && i >= 0 && !isBreak(text.GetWord(i)); --i) take(text.GetWord(i));
  for (int32_t i = index + 1; index >= 0 && i < text.GetWordCount() && !isBreak(text.GetWord(i)); ++i) {
    take(text.GetWord(i));
  }
  const int32_t left = hitRect.left;
  const int32_t right =
      index >= 0 && index + 1 < text.GetWordCount() ? text.GetWord(index + 1).hitRect.left : hitRect.right;
  const auto drawBand = [&](double top, double bottom) {
    if ((styleFlags & (kOutlineThin | kOutlineThick)) == 0) {
      DrawLineBand(left, right, top, bottom, clip, target, color, channelTable);
      return;
    }
    // Hollow text gets two thin lines in place of the band.
    const double thin = (styleFlags & kOutlineThin) != 0 ? 0.5 : 0.75;
    for (double edge : {std::trunc(top), std::trunc(bottom)}) {
      DrawLineBand(left, right, edge, edge + thin, clip, target, color, channelTable);
    }
  };
  if ((styleFlags & kUnderline) != 0) {
    double top = baseline - position;
    double bottom = top + thickness;
    if (bottom > hitBottom) {
      bottom = hitBottom;
      top = bottom - thickness;
    }
    drawBand(top, bottom);
  }
  if ((styleFlags & kStrikeOut) != 0) {
    const double top = baseline - strikeOut.position;
    drawBand(top, top + strikeOut.thickness);
  }
}

}  // namespace Quivane
