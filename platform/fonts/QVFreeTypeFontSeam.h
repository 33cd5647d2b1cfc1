#pragma once

#include "raster/draw/QVNativeFontSeam.h"

namespace Quivane {

// The native font service of Linux: fonts chosen by fontconfig, rasterised by FreeType, with
// vertical forms from HarfBuzz. Records it is handed must be ones it made.
class QVFreeTypeFontSeam : public QVNativeFontSeam {
 public:
  std::unique_ptr<QVNativeFontRecord> CreateNativeFont(const QVString& family, double size, uint32_t style,
                                                       double resolution) override;
  std::unique_ptr<QVNativeFontRecord> CreateNativeFontForScreen(const QVString& family, double size,
                                                                uint32_t style) override;
  SSize MeasureText(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) override;
  SSizeF MeasureTextF(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) override;
  void RenderTextCoverage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output, const QVString& text,
                          const SSize& size, int32_t textFlags) override;
  void RenderTextCoveragePositioned(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output,
                                    const QVString& text, const SSize& size,
                                    const std::vector<double>& positions) override;
  void DrawTextOnImage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float x, float y,
                       const QVString& text, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                       const QVChannel& alpha, const SRect& limit) override;
  void DrawTextInRect(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float left, float top,
                      float right, float bottom, const QVString& text, int32_t alignment, int32_t textFlags,
                      const QVRGBColor& colour, const QVChannel& alpha, const SRect& limit) override;
  void RenderGlyph1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length,
                       const SPoint& origin, const SSize& size) override;
  void RenderGlyphOutline1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap, const char16_t* letter,
                              int32_t length, const SPoint& origin, const SSize& size,
                              int32_t penWidth) override;
  int32_t GetOutlineMetrics(QVNativeFontRecord& font, SFontMetrics& out) override;
  int32_t GetGlyphBox(QVNativeFontRecord& font, char16_t letter, SRect& box, int32_t& advance) override;
  int32_t GetGlyphInk(QVNativeFontRecord& font, const char16_t* letter, int32_t length, SRect& ink,
                      int32_t& advance) override;
  int32_t GetCharWidths(QVNativeFontRecord& font, char16_t letter, int32_t& a, int32_t& b,
                        int32_t& c) override;
  int32_t HasGlyph(QVNativeFontRecord& font, char16_t letter, int32_t length) override;
  QVString GetSystemFontDescription(int32_t kind, double& size, uint32_t& style) override;
};

}  // namespace Quivane
