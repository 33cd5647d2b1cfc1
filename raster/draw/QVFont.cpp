#include "raster/draw/QVFont.h"

#include <cmath>

#include "raster/OffscreenResample.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/QVNativeFontRecord.h"
#include "raster/draw/QVNativeFontSeam.h"

namespace Quivane {

QVFont::QVLegacyFont::QVLegacyFont(QVNativeFontSeam* seam, std::unique_ptr<QVNativeFontRecord> record)
    : m_seam(seam), m_record(std::move(record)) {}

QVFont::QVLegacyFont::~QVLegacyFont() = default;

QVFont::QVFont() : m_family(std::make_shared<QVString>()) {}

QVFont::QVFont(const QVString& family, double size, uint32_t style)
    : m_family(std::make_shared<QVString>(family)), m_size(size), m_style(style) {}

QVFont::QVFont(const QVString& family, double size, uint32_t style, double resolution)
    : m_family(std::make_shared<QVString>(family)),
      m_size(size),
      m_style(style),
      m_hasResolution(1),
      m_resolution(resolution) {}

QVFont::~QVFont() = default;

void QVFont::SetFamily(const QVString& family) {
  if (QVString::IsEqual(*m_family, family)) return;
  // A new string: copies of this font keep sharing the old one.
  m_family = std::make_shared<QVString>(family);
  DropNativeFont();
}

void QVFont::SetSize(double size) {
  if (size == m_size && !std::isnan(size) && !std::isnan(m_size)) return;
  m_size = size;
  DropNativeFont();
}

void QVFont::SetStyle(uint32_t style) {
  if (style == m_style) return;
  m_style = style;
  DropNativeFont();
}

const QVFont::QVLegacyFont* QVFont::GetLegacyFont() const {
  if (m_native) return m_native.get();
  QVNativeFontSeam* seam = QVNativeFontSeam::Get();
  std::unique_ptr<QVNativeFontRecord> record;
  if (seam != nullptr) {
    record = m_hasResolution != 0 ? seam->CreateNativeFont(*m_family, m_size, m_style, m_resolution)
                                  : seam->CreateNativeFontForScreen(*m_family, m_size, m_style);
  }
  // A missing font is kept as well, so the system is not asked again until a setter drops it.
  m_native = std::make_shared<QVLegacyFont>(seam, std::move(record));
  return m_native.get();
}

QVNativeFontRecord* QVFont::GetNativeFont() const { return GetLegacyFont()->GetRecord(); }

SSize QVFont::GetStringSize(const QVString& text, int32_t textFlags) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return {};
  return native->GetSeam()->MeasureText(*native->GetRecord(), text, textFlags);
}

SSizeF QVFont::GetStringSizeF(const QVString& text, int32_t textFlags) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return {};
  return native->GetSeam()->MeasureTextF(*native->GetRecord(), text, textFlags);
}

SSize QVFont::GetStringExtent(const QVString& text, int32_t textFlags) const {
  const SSizeF size = GetStringSizeF(text, textFlags);
  return {static_cast<int32_t>(std::ceil(size.width)), static_cast<int32_t>(std::ceil(size.height))};
}

void QVFont::DrawString(const QVVOffscreen::Pointer& target, float x, float y, const QVString& text,
                        int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                        const QVChannel& alpha, const SRect& limit) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->DrawTextOnImage(*native->GetRecord(), target, x, y, text, alignment, textFlags, colour,
                                     alpha, limit);
}

void QVFont::DrawStringInRect(const QVVOffscreen::Pointer& target, float left, float top, float right,
                              float bottom, const QVString& text, int32_t alignment, int32_t textFlags,
                              const QVRGBColor& colour, const QVChannel& alpha, const SRect& limit) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->DrawTextInRect(*native->GetRecord(), target, left, top, right, bottom, text, alignment,
                                    textFlags, colour, alpha, limit);
}

void QVFont::RenderText(const QVVOffscreen::Pointer& output, const QVString& text, const SSize& size,
                        int32_t textFlags) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->RenderTextCoverage(*native->GetRecord(), output, text, size, textFlags);
}

void QVFont::RenderTextRun(const QVVOffscreen::Pointer& output, const QVString& text, const SSize& size,
                           const std::vector<double>& positions) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->RenderTextCoveragePositioned(*native->GetRecord(), output, text, size, positions);
}

void QVFont::RenderTextPositioned(const QVVOffscreen::Pointer& output, const QVString& text,
                                  const SSize& size, const std::vector<double>& positions,
                                  const SRect& rect) const {
  SSize cut = size;
  std::vector<double> moved = positions;
  if ((m_style & kStyleVertical) != 0) {
    cut.height = std::min(cut.height, rect.GetHeight());
    for (double& position : moved) position -= rect.top;
  } else {
    cut.width = std::min(cut.width, rect.GetWidth());
    for (double& position : moved) position -= rect.left;
  }
  RenderTextRun(output, text, cut, moved);
}

void QVFont::RenderTextReduced(const QVVOffscreen::Pointer& output, const QVString& text, int32_t n) const {
  const SSize measured = GetStringSize(text, 0);
  if (n <= 1) {
    RenderText(output, text, measured, 0);
    return;
  }
  if (GetNativeFont() == nullptr) return;
  const int32_t width = (measured.width + n - 1) / n * n;
  const int32_t height = (measured.height + n - 1) / n * n;
  auto fine = QVVOffscreen::CreateShared();
  RenderText(fine, text, {width, height}, 0);
  auto reduced = QVVOffscreen::CreateShared();
  reduced->Create(static_cast<uint32_t>(width / n), static_cast<uint32_t>(height / n),
                  fine->GetChannelBytes(), fine->GetPixelFormat());
  ScaleOffscreen(reduced, {0, 0, width / n, height / n}, fine, {0, 0, width, height}, kResampleAutomatic);
  output->CopyFrom(*reduced);
}

void QVFont::RenderGlyph1Bit(QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length,
                             const SPoint& origin, const SSize& size) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->RenderGlyph1Bit(*native->GetRecord(), bitmap, letter, length, origin, size);
}

void QVFont::RenderGlyphOutline1Bit(QVBitmap1Bit& bitmap, const char16_t* letter, int32_t length,
                                    const SPoint& origin, const SSize& size, int32_t penWidth) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return;
  native->GetSeam()->RenderGlyphOutline1Bit(*native->GetRecord(), bitmap, letter, length, origin, size,
                                            penWidth);
}

int32_t QVFont::GetOutlineMetrics(SFontMetrics& out) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return 0;
  return native->GetSeam()->GetOutlineMetrics(*native->GetRecord(), out);
}

int32_t QVFont::GetGlyphBox(char16_t letter, SRect& box, int32_t& advance) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return 0;
  return native->GetSeam()->GetGlyphBox(*native->GetRecord(), letter, box, advance);
}

int32_t QVFont::GetGlyphInk(const char16_t* letter, int32_t length, SRect& ink, int32_t& advance) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return 0;
  return native->GetSeam()->GetGlyphInk(*native->GetRecord(), letter, length, ink, advance);
}

int32_t QVFont::GetCharWidths(char16_t letter, int32_t& a, int32_t& b, int32_t& c) const {
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return 0;
  return native->GetSeam()->GetCharWidths(*native->GetRecord(), letter, a, b, c);
}

int32_t QVFont::HasGlyph(char16_t letter, int32_t length) const {
  if (length == 2) return 1;
  const QVLegacyFont* native = GetLegacyFont();
  if (native->GetRecord() == nullptr) return 0;
  return native->GetSeam()->HasGlyph(*native->GetRecord(), letter, length);
}

std::shared_ptr<QVFont> QVFont::GetSystemFont(uint32_t id) {
  return QVFontManager::GetInstance().GetFont(id);
}

}  // namespace Quivane
