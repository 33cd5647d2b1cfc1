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
#include "raster/draw/SFontMetrics.h"
#include "raster/draw/SSizeF.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

class QVNativeFontRecord;
class QVNativeFontSeam;

// A font description (family, point size, style and an optional resolution) with the native
// font that measures and rasterises for it. The native font is made through the installed
// QVNativeFontSeam on first use, shared by copies, and dropped when family, size or style
// really change. A native font the system could not make stays missing, without being asked
// for again, until such a change; meanwhile the font measures as (0, 0) and draws nothing.
// Style bits, text flags and alignment codes are those of QVNativeFontSeam.
class QVFont {
 public:
  static constexpr uint32_t kStyleBold = 0x1;
  static constexpr uint32_t kStyleItalic = 0x2;
  static constexpr uint32_t kStyleUnderline = 0x4;
  static constexpr uint32_t kStyleStrikeOut = 0x8;
  static constexpr uint32_t kStyleVertical = 0x10;
  static constexpr uint32_t kStyleTurned = 0x20;

  // Holds the native font record (possibly none) together with the service that made it, so
  // the record is only ever handed back to that service.
  class QVLegacyFont {
   public:
    QVLegacyFont(QVNativeFontSeam* seam, std::unique_ptr<QVNativeFontRecord> record);
    QVLegacyFont(const QVLegacyFont&) = delete;
    QVLegacyFont& operator=(const QVLegacyFont&) = delete;
    ~QVLegacyFont();

    QVNativeFontSeam* GetSeam() const { return m_seam; }
    QVNativeFontRecord* GetRecord() const { return m_record.get(); }

   private:
    QVNativeFontSeam* m_seam;
    std::unique_ptr<QVNativeFontRecord> m_record;
  };

  // Empty family, size 0.0, style 0; sizes convert at the screen's resolution.
  QVFont();
  QVFont(const QVString& family, double size, uint32_t style);
  // Sizes convert at the given resolution (dots per inch) instead of the screen's.
  QVFont(const QVString& family, double size, uint32_t style, double resolution);
  QVFont(const QVFont& other) = default;
  QVFont& operator=(const QVFont& other) = default;
  void Assign(const QVFont& other) { *this = other; }
  virtual ~QVFont();

  const QVString& GetFamily() const { return *m_family; }
  double GetSizeValue() const { return m_size; }
  uint32_t GetStyle() const { return m_style; }

  // Exact (case-sensitive) comparison: the same name keeps the native font.
  void SetFamily(const QVString& family);
  // A NaN on either side always counts as a change.
  void SetSize(double size);
  void SetStyle(uint32_t style);

  // Made on first call; null when the system could not make it.
  QVNativeFontRecord* GetNativeFont() const;

  SSize GetStringSize(const QVString& text, int32_t textFlags = 0) const;
  SSizeF GetStringSizeF(const QVString& text, int32_t textFlags = 0) const;
  // GetStringSizeF raised to whole pixels.
  SSize GetStringExtent(const QVString& text, int32_t textFlags = 0) const;

  // Text in colour onto a colour image, only inside `limit`.
  void DrawString(const QVVOffscreen::Pointer& target, float x, float y, const QVString& text,
                  int32_t alignment, int32_t textFlags, const QVRGBColor& colour, const QVChannel& alpha,
                  const SRect& limit) const;
  void DrawStringInRect(const QVVOffscreen::Pointer& target, float left, float top, float right, float bottom,
                        const QVString& text, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                        const QVChannel& alpha, const SRect& limit) const;

  // The text's coverage as a one-channel, one-byte image of the size, laid out in the output.
  void RenderText(const QVVOffscreen::Pointer& output, const QVString& text, const SSize& size,
                  int32_t textFlags) const;
  // The same with one position per letter along the writing direction.
  void RenderTextRun(const QVVOffscreen::Pointer& output, const QVString& text, const SSize& size,
                     const std::vector<double>& positions) const;
  // Only the part of the run inside `rect` (coordinates of the rendered text): the size is cut
  // to the rectangle along the writing direction and the positions start at its edge.
  void RenderTextPositioned(const QVVOffscreen::Pointer& output, const QVString& text, const SSize& size,
                            const std::vector<double>& positions, const SRect& rect) const;
  // The text rendered n times finer than it is shown and reduced by n: the output is the
  // measured size raised to multiples of n, divided by n.
  void RenderTextReduced(const QVVOffscreen::Pointer& output, const QVString& text, int32_t n) const;

  void RenderGlyph1Bit(QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length, const SPoint& origin,
                       const SSize& size) const;
  void RenderGlyphOutline1Bit(QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length,
                              const SPoint& origin, const SSize& size, int32_t penWidth) const;

  // Each answers 0 when there is no answer (or no native font).
  int32_t GetOutlineMetrics(SFontMetrics& out) const;
  int32_t GetGlyphBox(char16_t letter, SRect& box, int32_t& advance) const;
  // Ink box relative to the letter's origin (for vertical fonts the vertical origin, the top
  // of its cell on the column's centre line), y down, and the advance; see QVNativeFontSeam.
  int32_t GetGlyphInk(const char16_t* letter, int32_t length, SRect& ink, int32_t& advance) const;
  int32_t GetCharWidths(char16_t letter, int32_t& a, int32_t& b, int32_t& c) const;
  // A two-unit letter (a surrogate pair) answers 1 without asking the native font.
  int32_t HasGlyph(char16_t letter, int32_t length) const;

  // The font the font manager holds under the id; QVException 1 without a manager, 2 for an
  // unregistered id.
  static std::shared_ptr<QVFont> GetSystemFont(uint32_t id);

 private:
  const QVLegacyFont* GetLegacyFont() const;
  void DropNativeFont() { m_native.reset(); }

  std::shared_ptr<QVString> m_family;
  double m_size = 0.0;
  uint32_t m_style = 0;
  int32_t m_hasResolution = 0;
  double m_resolution = 72.0;
  // Made by the const measuring and drawing operations on first use.
  mutable std::shared_ptr<QVLegacyFont> m_native;
};

}  // namespace Quivane
