#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

class QVBitmap1Bit;
class QVKSText;
class QVVOffscreen;

// A ruby of laid-out text over the words firstWord..lastWord, with its rendered glyphs and
// where they were last copied into the target.
class QVKSTextRubi {
 public:
  // Alignment flags (from the ruby alignment 0, 1, 2); spacing modes are 0x1 to 0x8.
  static constexpr int32_t kAlignStart = 0x10;
  static constexpr int32_t kAlignCentre = 0x20;
  static constexpr int32_t kAlignEnd = 0x40;

  QVKSTextRubi() = default;
  QVKSTextRubi(const QVKSTextRubi& other) : QVKSTextRubi(other, true) {}
  QVKSTextRubi(const QVKSTextRubi& other, bool withDrawState);
  QVKSTextRubi& operator=(const QVKSTextRubi&) = delete;
  virtual ~QVKSTextRubi() = default;

  // Takes the other's text, placement and words; the bitmap (deep-copied), copied flag and
  // drawn and clear rectangles only withDrawState.
  void CopyMembers(const QVKSTextRubi& other, bool withDrawState);

  bool IsValid() const { return text.GetLength() > 0; }
  QVString GetText() const { return text; }
  QVString GetFontName() const { return fontName; }
  // As the word's, without a bitmap offset.
  void SetNeedCopyInfo(int32_t x, int32_t y, bool force);
  // As the word's, without lines.
  void CopyBitmap(QVVOffscreen& target, int32_t x, int32_t y, const QVRGBColor& color, const SRect& clip,
                  bool channelTable);

  // Lays the ruby characters out against the base rectangle (at scale): spaced by the spacing
  // mode, aligned along the base, beside it at the distance. measureOnly writes the ruby
  // rectangle into rect; otherwise the characters are drawn into target from the origin and
  // rect receives the union of their boxes. Fonts come from the owner text.
  void LayoutText(QVKSText& owner, QVBitmap1Bit* target, SRect& rect, int32_t scale, bool vertical,
                  bool measureOnly, int32_t originX, int32_t originY);
  // rect in: the base rectangle in layout pixels; out: the ruby rectangle. With needImage
  // the glyph bitmap is rendered anew against the current cells of the base words.
  void RefreshImage(QVKSText& owner, bool needImage, SRect& rect, int32_t scale, bool vertical);
  // The room the ruby needs across the line, in layout pixels.
  int32_t MeasureThickness(QVKSText& owner, bool vertical, int32_t scale);

  // Orders rubies by their first word.
  static bool SortRubiProc(const QVKSTextRubi* a, const QVKSTextRubi* b) {
    return a->firstWord < b->firstWord;
  }

  QVString text;
  int32_t flags = 0;
  QVString fontName;
  double size = 0.0;
  double firstOffset = 0.0;
  double secondOffset = 0.0;
  double spacing = 0.0;
  int32_t firstWord = 0;
  int32_t lastWord = 0;
  SRect rubiRect;
  SRect drawnRect;
  SRect clearRect;
  int32_t copied = 0;
  int32_t spare = 0;
  QVBitmap::Pointer bitmap;
};

}  // namespace Quivane
