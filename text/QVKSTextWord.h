#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

class QVFont;
class QVKSText;
class QVVOffscreen;

// One character of laid-out text: what it is, where the layout put it, its rendered glyph
// and where that glyph was last copied into the target, so a redraw touches only what moved.
class QVKSTextWord {
 public:
  // Style flags (the first four are those of the font style word).
  static constexpr uint32_t kBold = 0x1;
  static constexpr uint32_t kItalic = 0x2;
  static constexpr uint32_t kUnderline = 0x4;
  static constexpr uint32_t kStrikeOut = 0x8;
  static constexpr uint32_t kLineBreak = 0x20;
  static constexpr uint32_t kOutlineThin = 0x1000;
  static constexpr uint32_t kOutlineThick = 0x2000;
  static constexpr uint32_t kHorizontalInVertical = 0x4000;
  // Bitmap flag: rendered upright for a horizontal-in-vertical run.
  static constexpr int32_t kBitmapUpright = 0x1;

  // Thickness and position above the baseline of a line, when known.
  struct SLineMetrics {
    int32_t known = 0;
    double thickness = 0.0;
    double position = 0.0;
  };

  QVKSTextWord() = default;
  QVKSTextWord(const QVKSTextWord& other) : QVKSTextWord(other, true) {}
  QVKSTextWord(const QVKSTextWord& other, bool withDrawState);
  QVKSTextWord& operator=(const QVKSTextWord&) = delete;
  virtual ~QVKSTextWord() = default;

  // Takes the other's character, layout and font values; the glyph bitmap (deep-copied),
  // copied flag, drawn and clear rectangles, bitmap offset and flags only withDrawState.
  // The measurements the layout keeps between passes stay this word's own.
  void CopyMembers(const QVKSTextWord& other, bool withDrawState);

  QVString GetText() const { return text; }
  QVString GetFontName() const { return fontName; }
  QVRGBColor GetWordColor() const { return wordColor; }
  // The family actually used: remembered only when it differs from the requested one.
  void SetUseFontName(const QVString& name);
  bool IsHorizontalInVerticalMember() const;
  // Records that the glyph goes to (x, y) less the bitmap offset; a word already copied to
  // the same place stays as it is unless forced. A move leaves the old place to be cleared.
  void SetNeedCopyInfo(int32_t x, int32_t y, bool force);
  // Renders the glyph bitmap of the word's character with the font (made at scale) into a
  // cell of width x height layout pixels, the glyph moved by (x, y) and by its sub-pixel
  // offsets; a glyph reaching before the cell (left, or above a vertical font's cell) gets a
  // bitmap offset instead. At scale 4 the render is reduced 4 x 4 into coverage.
  void RefreshBitmap(const QVFont& font, int32_t x, int32_t y, int32_t width, int32_t height, int32_t scale,
                     bool vertical, bool verticalFont);
  // Copies the glyph in the colour to (x, y) of the target, with the underline and strike-out
  // of horizontal text drawn at the common height of the word's line in text. A non-empty clip
  // redraws only the part of the drawn rectangle it covers; an empty one is a full draw that
  // records where the glyph now is.
  void CopyBitmap(const QVKSText& text, QVVOffscreen& target, int32_t x, int32_t y, const QVRGBColor& color,
                  const SRect& clip, bool channelTable);

  uint32_t styleFlags = 0;
  QVString fontName;
  double fontSize = 0.0;
  double letterGap = 0.0;
  QVString text;
  SRect cellRect;
  double ascent = 0.0;
  double descent = 0.0;
  SLineMetrics strikeOut;
  SLineMetrics underline;
  double subPixelX = 0.0;
  double subPixelY = 0.0;
  SRect hitRect;
  SRect drawnRect;
  SRect clearRect;
  int32_t copied = 0;
  int32_t cachedWidth = 0;
  int32_t cachedHeight = 0;
  int32_t glyphOffsetX = 0;
  int32_t glyphOffsetY = 0;
  int32_t overhangX = 0;
  int32_t overhangY = 0;
  int32_t spare = 0;
  QVBitmap::Pointer bitmap;
  int32_t bitmapFlags = 0;
  int32_t bitmapOffsetX = 0;
  int32_t bitmapOffsetY = 0;
  QVString substituteFontName;
  QVRGBColor wordColor;

 private:
  void DrawLines(const QVKSText& text, QVVOffscreen& target, const QVRGBColor& color, const SRect& clip,
                 bool channelTable) const;
};

}  // namespace Quivane
