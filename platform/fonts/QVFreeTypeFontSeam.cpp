#include "platform/fonts/QVFreeTypeFontSeam.h"

#include "platform/fonts/QVLegacyFont.h"
#include "platform/fonts/SystemFonts.h"
#include "platform/fonts/SystemTextDrawing.h"

namespace Quivane {

namespace {

QVLegacyFont& Legacy(QVNativeFontRecord& font) { return static_cast<QVLegacyFont&>(font); }

}  // namespace

std::unique_ptr<QVNativeFontRecord> QVFreeTypeFontSeam::CreateNativeFont(const QVString& family, double size,
                                                                         uint32_t style, double resolution) {
  return QVLegacyFont::Create(family, size, style, resolution);
}

std::unique_ptr<QVNativeFontRecord> QVFreeTypeFontSeam::CreateNativeFontForScreen(const QVString& family,
                                                                                  double size,
                                                                                  uint32_t style) {
  return QVLegacyFont::CreateForScreen(family, size, style);
}

SSize QVFreeTypeFontSeam::MeasureText(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) {
  return Legacy(font).MeasureString(text, textFlags);
}

SSizeF QVFreeTypeFontSeam::MeasureTextF(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) {
  return Legacy(font).MeasureStringPrecise(text, textFlags);
}

void QVFreeTypeFontSeam::RenderTextCoverage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output,
                                            const QVString& text, const SSize& size, int32_t textFlags) {
  DrawStringCoverage(Legacy(font), output, text, size, textFlags);
}

void QVFreeTypeFontSeam::RenderTextCoveragePositioned(QVNativeFontRecord& font,
                                                      const QVVOffscreen::Pointer& output,
                                                      const QVString& text, const SSize& size,
                                                      const std::vector<double>& positions) {
  DrawPositionedCoverage(Legacy(font), output, text, size, positions);
}

void QVFreeTypeFontSeam::DrawTextOnImage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target,
                                         float x, float y, const QVString& text, int32_t alignment,
                                         int32_t textFlags, const QVRGBColor& colour, const QVChannel& alpha,
                                         const SRect& limit) {
  DrawStringAt(Legacy(font), target, x, y, text, alignment, textFlags, colour, alpha, limit);
}

void QVFreeTypeFontSeam::DrawTextInRect(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target,
                                        float left, float top, float right, float bottom,
                                        const QVString& text, int32_t alignment, int32_t textFlags,
                                        const QVRGBColor& colour, const QVChannel& alpha,
                                        const SRect& limit) {
  DrawStringInRect(Legacy(font), target, left, top, right, bottom, text, alignment, textFlags, colour, alpha,
                   limit);
}

void QVFreeTypeFontSeam::RenderGlyph1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap,
                                         const char16_t* letter, int32_t length, const SPoint& origin,
                                         const SSize& size) {
  DrawGlyphMask(Legacy(font), bitmap, letter, length, origin, size);
}

void QVFreeTypeFontSeam::RenderGlyphOutline1Bit(QVNativeFontRecord& font, QVBitmap1Bit& bitmap,
                                                const char16_t* letter, int32_t length, const SPoint& origin,
                                                const SSize& size, int32_t penWidth) {
  DrawGlyphOutlineMask(Legacy(font), bitmap, letter, length, origin, size, penWidth);
}

int32_t QVFreeTypeFontSeam::GetOutlineMetrics(QVNativeFontRecord& font, SFontMetrics& out) {
  return Legacy(font).GetMetrics(out);
}

int32_t QVFreeTypeFontSeam::GetGlyphBox(QVNativeFontRecord& font, char16_t letter, SRect& box,
                                        int32_t& advance) {
  return Legacy(font).GetGlyphBox(letter, box, advance);
}

int32_t QVFreeTypeFontSeam::GetGlyphInk(QVNativeFontRecord& font, const char16_t* letter, int32_t length,
                                        SRect& ink, int32_t& advance) {
  return Legacy(font).GetGlyphInk(letter, length, ink, advance);
}

int32_t QVFreeTypeFontSeam::GetCharWidths(QVNativeFontRecord& font, char16_t letter, int32_t& a, int32_t& b,
                                          int32_t& c) {
  return Legacy(font).GetCharABC(letter, a, b, c);
}

int32_t QVFreeTypeFontSeam::HasGlyph(QVNativeFontRecord& font, char16_t letter, int32_t length) {
  return Legacy(font).HasGlyph(letter, length);
}

QVString QVFreeTypeFontSeam::GetSystemFontDescription(int32_t kind, double& size, uint32_t& style) {
  return Quivane::GetSystemFontDescription(kind, size, style);
}

}  // namespace Quivane
