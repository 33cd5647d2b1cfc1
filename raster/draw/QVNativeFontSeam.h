#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVNativeFontRecord.h"
#include "raster/draw/SFontMetrics.h"
#include "raster/draw/SSizeF.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// Everything a QVFont asks of the system's fonts: making a native font from a description,
// measuring and rasterising text with it, and describing the system's interface fonts. The
// back end in use installs one service; with none installed no native font can be made (fonts
// then measure as zero and draw nothing) and no system font can be described.
//
// Operations on a font get the record the same service made. Style bits: 0x1 bold, 0x2 italic,
// 0x4 underline, 0x8 strike-out, 0x10 vertical writing, 0x20 turned half a turn. Text flags:
// 0x1 ellipsis when the text does not fit (with 0x2 in the middle of a path, with 0x4 after a
// word, else at the end); 0x8 shows ampersand prefixes and 0x10 hides their underlines, both
// measuring multi-line; without either an ampersand is text. Alignment code: bits 0-1 2 centre,
// 3 right, else left; bits 2-3 8 middle, 12 bottom, else top.
class QVNativeFontSeam {
 public:
  virtual ~QVNativeFontSeam() = default;

  // Null when the family has 32 or more UTF-16 units or the system cannot make the font. The
  // pixel height is -(size x resolution / 72), truncated.
  virtual std::unique_ptr<QVNativeFontRecord> CreateNativeFont(const QVString& family, double size,
                                                               uint32_t style, double resolution) = 0;
  // The same at the screen's vertical resolution.
  virtual std::unique_ptr<QVNativeFontRecord> CreateNativeFontForScreen(const QVString& family, double size,
                                                                        uint32_t style) = 0;

  // Whole pixels; (0, 0) for an empty text. Width and height are swapped for a vertical font.
  virtual SSize MeasureText(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) = 0;
  virtual SSizeF MeasureTextF(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) = 0;

  // Lays the output out as a one-channel, one-byte image of the size and fills it with the
  // text's coverage.
  virtual void RenderTextCoverage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output,
                                  const QVString& text, const SSize& size, int32_t textFlags) = 0;
  // The same with one position per letter along the writing direction.
  virtual void RenderTextCoveragePositioned(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output,
                                            const QVString& text, const SSize& size,
                                            const std::vector<double>& positions) = 0;

  // Draws the text in the colour and alpha onto a colour image, only inside `limit`.
  virtual void DrawTextOnImage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float x,
                               float y, const QVString& text, int32_t alignment, int32_t textFlags,
                               const QVRGBColor& colour, const QVChannel& alpha, const SRect& limit) = 0;
  virtual void DrawTextInRect(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float left,
                              float top, float right, float bottom, const QVString& text, int32_t alignment,
                              int32_t textFlags, const QVRGBColor& colour, const QVChannel& alpha,
                              const SRect& limit) = 0;

  // Resize the bitmap to the size and draw one letter of 1 or 2 units at the origin, filled or
  // as its outline; other lengths draw nothing.
  virtual void RenderGlyph1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap, const char16_t* letter,
                               int32_t length, const SPoint& origin, const SSize& size) = 0;
  virtual void RenderGlyphOutline1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap, const char16_t* letter,
                                      int32_t length, const SPoint& origin, const SSize& size,
                                      int32_t penWidth) = 0;

  // Each answers 0 when the system has no answer.
  virtual int32_t GetOutlineMetrics(QVNativeFontRecord& font, SFontMetrics& out) = 0;
  // The letter's black box and its advance along the writing direction.
  virtual int32_t GetGlyphBox(QVNativeFontRecord& font, char16_t letter, SRect& box, int32_t& advance) = 0;
  // The ink box of a letter of 1 or 2 units relative to its origin, y down, and its advance
  // along the writing direction: a horizontal font's origin is the pen on the baseline, a
  // vertical font's the top of the letter's cell on the column's centre line (the vertical
  // origin), so ink.top is how far below that line the ink starts.
  virtual int32_t GetGlyphInk(QVNativeFontRecord& font, const char16_t* letter, int32_t length, SRect& ink,
                              int32_t& advance) = 0;
  // The letter's A, B and C spacing widths.
  virtual int32_t GetCharWidths(QVNativeFontRecord& font, char16_t letter, int32_t& a, int32_t& b,
                                int32_t& c) = 0;
  // 1 when the font covers the letter; a letter of 2 units (a surrogate pair) always answers 1.
  virtual int32_t HasGlyph(QVNativeFontRecord& font, char16_t letter, int32_t length) = 0;

  // The family, point size and style of a system interface font kind: 1 the system font, 2 the
  // variable-pitch font, 3 and 4 the fixed-pitch font, 5 the default GUI font, 6 and 9 the menu
  // font, 7 the caption font, 8 the message font at 0.75 of its size, 10 the status font, 11 the
  // message font. QVException 1 for another kind or when the system font cannot be read.
  virtual QVString GetSystemFontDescription(int32_t kind, double& size, uint32_t& style) = 0;

  // The service is not owned; null uninstalls.
  static void Install(QVNativeFontSeam* seam);
  static QVNativeFontSeam* Get();
};

}  // namespace Quivane
