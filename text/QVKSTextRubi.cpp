#include "text/QVKSTextRubi.h"

#include "text/GlyphBitmapCopy.h"
#include "text/GlyphCopy.h"

namespace Quivane {

QVKSTextRubi::QVKSTextRubi(const QVKSTextRubi& other, bool withDrawState) {
  CopyMembers(other, withDrawState);
}

void QVKSTextRubi::CopyMembers(const QVKSTextRubi& other, bool withDrawState) {
  text = other.text;
  flags = other.flags;
  fontName = other.fontName;
  size = other.size;
  firstOffset = other.firstOffset;
  secondOffset = other.secondOffset;
  spacing = other.spacing;
  firstWord = other.firstWord;
  lastWord = other.lastWord;
  rubiRect = other.rubiRect;
  spare = other.spare;
  bitmap = withDrawState && other.bitmap ? CopyGlyphBitmap(*other.bitmap) : nullptr;
  copied = withDrawState ? other.copied : 0;
  drawnRect = withDrawState ? other.drawnRect : SRect{};
  clearRect = withDrawState ? other.clearRect : SRect{};
}

void QVKSTextRubi::SetNeedCopyInfo(int32_t x, int32_t y, bool force) {
  if (!bitmap) return;
  const SRect placed{x, y, x + bitmap->GetWidth(), y + bitmap->GetHeight()};
  if (!force && copied != 0 && placed == drawnRect) return;
  copied = 0;
  clearRect = placed == drawnRect ? SRect{} : drawnRect;
  drawnRect = placed;
}

void QVKSTextRubi::CopyBitmap(QVVOffscreen& target, int32_t x, int32_t y, const QVRGBColor& color,
                              const SRect& clip, bool channelTable) {
  if (!bitmap) return;
  SRect source;
  SRect destination;
  ClipGlyphCopy(*bitmap, x, y, drawnRect, clip, source, destination);
  CopyBitmapToOffscreen(target, destination.left, destination.top, *bitmap, color, source, channelTable);
  if (!clip.IsEmpty()) return;
  copied = 1;
  drawnRect = SRect{x, y, x + bitmap->GetWidth(), y + bitmap->GetHeight()};
}

}  // namespace Quivane
