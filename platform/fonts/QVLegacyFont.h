#pragma once

#include <ft2build.h>

#include <cstdint>
#include <memory>
#include <vector>
#include FT_FREETYPE_H

#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/draw/QVNativeFontRecord.h"
#include "raster/draw/SFontMetrics.h"
#include "raster/draw/SSizeF.h"

struct hb_font_t;

namespace Quivane {

// A glyph rendered at one size: coverage (0 to 255) or a one-bit image expanded to 0 and 255,
// placed relative to the pen: the image's top-left pixel lies at pen + (left, top), y down.
struct SGlyphImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  std::vector<uint8_t> pixels;
};

// The system font behind a font description: a FreeType face chosen by fontconfig at a whole
// pixel em. Vertical fonts (a family starting with '@', or style 0x10) take each letter's
// vertical form as HarfBuzz picks it for top-to-bottom text and advance downwards by the
// face's vertical metrics; style 0x20 turns the run half a turn.
class QVLegacyFont : public QVNativeFontRecord {
 public:
  static constexpr uint32_t kStyleBold = 0x1;
  static constexpr uint32_t kStyleItalic = 0x2;
  static constexpr uint32_t kStyleUnderline = 0x4;
  static constexpr uint32_t kStyleStrikeOut = 0x8;
  static constexpr uint32_t kStyleVertical = 0x10;
  static constexpr uint32_t kStyleTurned = 0x20;
  // The resolution fonts for the screen are made at.
  static constexpr double kScreenResolution = 96.0;

  // Null for a family of 32 or more units (31 or more when a vertical name gains its '@'),
  // for a size below one pixel, or when no face can be loaded. The em is size x resolution / 72,
  // truncated.
  static std::unique_ptr<QVLegacyFont> Create(const QVString& family, double size, uint32_t style,
                                              double resolution);
  static std::unique_ptr<QVLegacyFont> CreateForScreen(const QVString& family, double size, uint32_t style);

  QVLegacyFont(const QVLegacyFont&) = delete;
  QVLegacyFont& operator=(const QVLegacyFont&) = delete;
  ~QVLegacyFont() override;

  // Whole pixels of the text's one-line layout (several lines with a prefix flag); (0, 0) for
  // an empty text.
  SSize MeasureString(const QVString& text, int32_t textFlags);
  // The same from the unhinted advances.
  SSizeF MeasureStringPrecise(const QVString& text, int32_t textFlags);
  int32_t GetMetrics(SFontMetrics& out);
  // Black box and advance of the unit's glyph; 0 when it cannot be loaded.
  int32_t GetGlyphBox(char16_t unit, SRect& box, int32_t& advance);
  // Ink box of a code point of 1 or 2 units relative to its origin, y down, and its hinted
  // advance: the pen on the baseline, or for vertical fonts FreeType's vertical origin (the
  // top of the cell on the column's centre line).
  int32_t GetGlyphInk(const char16_t* units, int32_t count, SRect& ink, int32_t& advance);
  int32_t GetCharABC(char16_t unit, int32_t& a, int32_t& b, int32_t& c);
  int32_t HasGlyph(char16_t unit, int32_t count);
  // Advance of one code point given as 1 or 2 units; 0 when it cannot be measured.
  double MeasureChar(const char16_t* units, int32_t count);

  bool IsVertical() const { return m_vertical; }
  bool IsTurned() const { return (m_style & kStyleTurned) != 0; }
  uint32_t GetStyle() const { return m_style; }
  int32_t GetEmPixels() const { return m_em; }
  int32_t GetAscent() const { return m_ascent; }
  // Ascent plus descent: the height of a line, or the width of a vertical column.
  int32_t GetLineHeight() const { return m_ascent + m_descent; }
  QVString GetFaceFamily() const;

  // The glyph of a code point: its vertical form for vertical fonts.
  uint32_t GlyphFor(char32_t codePoint);
  // Hinted advance along the writing direction in whole pixels, and the unhinted one.
  int32_t Advance(uint32_t glyph);
  double PreciseAdvance(uint32_t glyph);
  // Renders a glyph placed for the writing direction; false when FreeType fails.
  bool RenderGlyph(uint32_t glyph, bool monochrome, SGlyphImage& out);
  // The glyph's outline stroked with a pen of the width, as a one-bit image.
  bool RenderGlyphOutline(uint32_t glyph, int32_t penWidth, SGlyphImage& out);

 private:
  QVLegacyFont(FT_Face face, int32_t em, uint32_t style, bool vertical);
  bool LoadGlyph(uint32_t glyph, int32_t flags);
  // Offset from the pen to the glyph's horizontal origin for the writing direction.
  void PenToOrigin(int32_t& dx, int32_t& dy) const;

  FT_Face m_face;
  hb_font_t* m_shaper = nullptr;
  int32_t m_em;
  uint32_t m_style;
  bool m_vertical;
  int32_t m_ascent = 0;
  int32_t m_descent = 0;
};

// Code points of UTF-16 text; an unpaired surrogate stands for itself.
std::vector<char32_t> ToCodePoints(std::u16string_view units);

}  // namespace Quivane
