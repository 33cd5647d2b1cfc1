#include "text/QVKSTextWord.h"

#include "text/GlyphBitmapCopy.h"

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

}  // namespace Quivane
