#include "platform/fonts/SystemTextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/fonts/QVLegacyFont.h"
#include "platform/fonts/TextLayout.h"
#include "raster/DrawCoverageMask.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

// A flat coverage image: 0 no ink, 255 full ink.
struct SCoverage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;

  SCoverage(int32_t w, int32_t h)
      : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<size_t>(width) * height, 0) {}

  // Lays an image in at (x, y), keeping the stronger ink where images overlap.
  void Blit(const std::vector<uint8_t>& source, int32_t sourceWidth, int32_t sourceHeight, int32_t x,
            int32_t y) {
    const int32_t x0 = std::max(0, x);
    const int32_t y0 = std::max(0, y);
    const int32_t x1 = std::min(width, x + sourceWidth);
    const int32_t y1 = std::min(height, y + sourceHeight);
    for (int32_t row = y0; row < y1; ++row) {
      const uint8_t* from = source.data() + static_cast<size_t>(row - y) * sourceWidth + (x0 - x);
      uint8_t* to = pixels.data() + static_cast<size_t>(row) * width + x0;
      for (int32_t column = x0; column < x1; ++column, ++from, ++to) *to = std::max(*to, *from);
    }
  }

  void FillRows(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::vector<uint8_t> ink(static_cast<size_t>(std::max(0, w)) * std::max(0, h), 255);
    Blit(ink, w, h, x, y);
  }

  // Half a turn about the image's centre.
  void Turn() { std::reverse(pixels.begin(), pixels.end()); }
};

int32_t Thickness(double value) { return std::max(1, static_cast<int32_t>(std::lround(value))); }

// The pen of a laid glyph inside the run's box: on the baseline, or on the column's centre line.
SPoint PenOf(const QVLegacyFont& font, const SLaidGlyph& glyph) {
  if (font.IsVertical()) return {font.GetLineHeight() / 2, glyph.pen};
  return {glyph.pen, font.GetAscent()};
}

// Glyphs rendered during one call, each once.
class GlyphCache {
 public:
  explicit GlyphCache(QVLegacyFont& font) : m_font(font) {}

  void Draw(uint32_t glyph, const SPoint& pen, SCoverage& coverage) {
    auto found = m_images.find(glyph);
    if (found == m_images.end()) {
      SGlyphImage image;
      if (!m_font.RenderGlyph(glyph, false, image)) image = SGlyphImage{};
      found = m_images.emplace(glyph, std::move(image)).first;
    }
    const SGlyphImage& image = found->second;
    coverage.Blit(image.pixels, image.width, image.height, pen.x + image.left, pen.y + image.top);
  }

 private:
  QVLegacyFont& m_font;
  std::unordered_map<uint32_t, SGlyphImage> m_images;
};

// The run in a box of its own extent: glyphs, prefix underlines and the style's lines, turned
// when the font asks.
SCoverage RenderRun(QVLegacyFont& font, const STextRun& run) {
  const bool vertical = font.IsVertical();
  SCoverage box(vertical ? font.GetLineHeight() : run.advance, vertical ? run.advance : font.GetLineHeight());
  GlyphCache glyphs(font);
  for (const SLaidGlyph& glyph : run.glyphs) glyphs.Draw(glyph.glyph, PenOf(font, glyph), box);
  SFontMetrics metrics;
  if (!vertical && font.GetMetrics(metrics) == 1) {
    const int32_t underlineY =
        font.GetAscent() - static_cast<int32_t>(std::lround(metrics.underlinePosition));
    const int32_t underline = Thickness(metrics.underlineThickness);
    for (const auto& [start, length] : run.underlines) box.FillRows(start, underlineY, length, underline);
    if ((font.GetStyle() & QVLegacyFont::kStyleUnderline) != 0)
      box.FillRows(0, underlineY, run.advance, underline);
    if ((font.GetStyle() & QVLegacyFont::kStyleStrikeOut) != 0) {
      const int32_t y = font.GetAscent() - static_cast<int32_t>(std::lround(metrics.strikeOutPosition));
      box.FillRows(0, y, run.advance, Thickness(metrics.strikeOutThickness));
    }
  }
  if (font.IsTurned()) box.Turn();
  return box;
}

STextRun LayOutShown(QVLegacyFont& font, const QVString& text, int32_t textFlags, int32_t room) {
  std::vector<size_t> underlined;
  const std::u16string shown = TextLayout::ResolvePrefixes(text.View(), textFlags, &underlined);
  const std::u16string fitted = TextLayout::Ellipsize(font, shown, textFlags, room);
  return TextLayout::LayOut(font, fitted, fitted == shown ? &underlined : nullptr);
}

// Copies the coverage into the target's blocks at (x, y); every other pixel of the target
// gets no ink.
void WriteCoverage(const QVVOffscreen::Pointer& target, const SCoverage& coverage, int32_t x, int32_t y) {
  QVVOffscreenAccessor access(target.get());
  if (access.BeginAll(1) == 0) return;
  QVVBlockGetter blocks(target.get(), target->GetBounds());
  SRect block;
  while (blocks.Next(block) != 0) {
    for (int32_t row = block.top; row < block.bottom; ++row) {
      if (access.MoveTo(block.left, row) == 0 || access.GetAlpha() == nullptr) continue;
      uint8_t* to = access.GetAlpha();
      const int32_t step = access.GetAlphaStep();
      const int32_t sourceRow = row - y;
      // The part of the block's row the coverage reaches; the rest gets no ink.
      const bool inside = sourceRow >= 0 && sourceRow < coverage.height;
      const int32_t first = inside ? std::max(block.left, x) : block.right;
      const int32_t end = inside ? std::min(block.right, x + coverage.width) : block.right;
      const uint8_t* source =
          coverage.pixels.data() + static_cast<size_t>(std::max(0, sourceRow)) * coverage.width;
      if (step == 1) {
        std::memset(to, 0, static_cast<size_t>(block.right - block.left));
        if (first < end)
          std::memcpy(to + (first - block.left), source + (first - x), static_cast<size_t>(end - first));
        continue;
      }
      for (int32_t column = block.left; column < block.right; ++column, to += step)
        *to = column >= first && column < end ? source[column - x] : 0;
    }
  }
  access.End();
}

bool LayOutTarget(const QVVOffscreen::Pointer& target, const SSize& size) {
  if (target == nullptr || size.width <= 0 || size.height <= 0) return false;
  try {
    target->SetupSingleChannel(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), 1);
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<char16_t> Letter(const char16_t* units, int32_t count) {
  if (units == nullptr || (count != 1 && count != 2)) return {};
  return std::vector<char16_t>(units, units + count);
}

void DrawMask(QVLegacyFont& font, QVBitmap1Bit& mask, const char16_t* units, int32_t count,
              const SPoint& origin, const SSize& size, int32_t penWidth, bool outline) {
  const std::vector<char16_t> letter = Letter(units, count);
  if (letter.empty() || size.width <= 0 || size.height <= 0) return;
  try {
    mask.Create(size.width, size.height);
  } catch (...) {
    return;
  }
  const std::vector<char32_t> points = ToCodePoints(std::u16string_view(letter.data(), letter.size()));
  const uint32_t glyph = font.GlyphFor(points[0]);
  SGlyphImage image;
  const bool drawn =
      outline ? font.RenderGlyphOutline(glyph, penWidth, image) : font.RenderGlyph(glyph, true, image);
  if (!drawn) return;
  const SPoint pen = font.IsVertical() ? SPoint{origin.x + font.GetLineHeight() / 2, origin.y}
                                       : SPoint{origin.x, origin.y + font.GetAscent()};
  for (int32_t y = 0; y < image.height; ++y) {
    const int32_t my = pen.y + image.top + y;
    if (my < 0 || my >= size.height) continue;
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t mx = pen.x + image.left + x;
      if (mx >= 0 && mx < size.width && image.pixels[static_cast<size_t>(y) * image.width + x] != 0)
        mask.Set(mx, my);
    }
  }
}

// Draws the run's box at (x, y) of the target in the colour, only inside the area.
void DrawColoured(QVLegacyFont& font, const QVVOffscreen::Pointer& target, const STextRun& run, double x,
                  double y, const SRect& area, const QVRGBColor& colour, const QVChannel& alpha,
                  const SRect& clip) {
  const SCoverage box = RenderRun(font, run);
  SCoverage coverage(area.right - area.left, area.bottom - area.top);
  coverage.Blit(box.pixels, box.width, box.height, static_cast<int32_t>(std::floor(x)) - area.left,
                static_cast<int32_t>(std::floor(y)) - area.top);
  auto mask = QVVOffscreen::CreateShared();
  try {
    mask->SetupSingleChannel(static_cast<uint32_t>(coverage.width), static_cast<uint32_t>(coverage.height),
                             1);
  } catch (...) {
    return;
  }
  WriteCoverage(mask, coverage, 0, 0);
  DrawCoverageMask(*target, area.left, area.top, *mask, 0, 0, coverage.width, coverage.height, 0, colour,
                   alpha, clip);
}

// The part of the target the text may touch: the rectangle cut to the clip and the target.
SRect TextArea(const QVVOffscreen::Pointer& target, double left, double top, double right, double bottom,
               const SRect& clip) {
  SRect area{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right) + 1,
             static_cast<int32_t>(bottom) + 1};
  if (area.Intersect(clip) == 0 || area.Intersect(target->GetBounds()) == 0) return SRect{};
  return area;
}

bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(),
                     [](float v) { return std::isfinite(v) && std::abs(v) < 1e8f; });
}

}  // namespace

void DrawStringCoverage(QVLegacyFont& font, const QVVOffscreen::Pointer& target, const QVString& text,
                        const SSize& size, int32_t textFlags) {
  if (text.GetLength() == 0 || !LayOutTarget(target, size)) return;
  const STextRun run = LayOutShown(font, text, textFlags, font.IsVertical() ? size.height : size.width);
  const SCoverage box = RenderRun(font, run);
  // A vertical column stands at the right edge, as vertical text starts there.
  WriteCoverage(target, box, font.IsVertical() ? size.width - box.width : 0, 0);
}

void DrawPositionedCoverage(QVLegacyFont& font, const QVVOffscreen::Pointer& target, const QVString& text,
                            const SSize& size, const std::vector<double>& positions) {
  const int32_t length = text.GetLength();
  if (length == 0 || positions.size() < static_cast<size_t>(length) || !LayOutTarget(target, size)) return;
  SCoverage coverage(size.width, size.height);
  const std::u16string_view units = text.View();
  const bool vertical = font.IsVertical();
  GlyphCache glyphs(font);
  int32_t pen = 0;
  for (int32_t i = 0; i < length; ++i) {
    char32_t point = units[i];
    const int32_t at = i;
    if (point == u'\t') {
      point = U' ';
    } else if (point < 32) {
      continue;
    } else if (QVString::IsSurrogate(units[i]) && i + 1 < length) {
      point = ToCodePoints(units.substr(i, 2))[0];
      if (point >= 0x10000) ++i;
    }
    const double position = positions[static_cast<size_t>(at)];
    if (position != 0.0 && std::isfinite(position)) pen = static_cast<int32_t>(std::floor(position + 0.5));
    const uint32_t glyph = font.GlyphFor(point);
    const SPoint origin =
        vertical ? SPoint{size.width - font.GetLineHeight() / 2, pen} : SPoint{pen, font.GetAscent()};
    glyphs.Draw(glyph, origin, coverage);
    pen += font.Advance(glyph);
  }
  WriteCoverage(target, coverage, 0, 0);
}

void DrawGlyphMask(QVLegacyFont& font, QVBitmap1Bit& mask, const char16_t* units, int32_t count,
                   const SPoint& origin, const SSize& size) {
  DrawMask(font, mask, units, count, origin, size, 0, false);
}

void DrawGlyphOutlineMask(QVLegacyFont& font, QVBitmap1Bit& mask, const char16_t* units, int32_t count,
                          const SPoint& origin, const SSize& size, int32_t penWidth) {
  DrawMask(font, mask, units, count, origin, size, penWidth, true);
}

void DrawStringInRect(QVLegacyFont& font, const QVVOffscreen::Pointer& target, float left, float top,
                      float right, float bottom, const QVString& text, int32_t alignment, int32_t textFlags,
                      const QVRGBColor& colour, const QVChannel& alpha, const SRect& clip) {
  if (target == nullptr || text.GetLength() == 0 || !Finite({left, top, right, bottom})) return;
  const SRect area = TextArea(target, left, top, right, bottom, clip);
  if (area.IsEmpty()) return;
  const double width = right - left;
  const double height = bottom - top;
  const STextRun run =
      LayOutShown(font, text, textFlags, static_cast<int32_t>(font.IsVertical() ? height : width));
  const double boxWidth = font.IsVertical() ? font.GetLineHeight() : run.advance;
  const double boxHeight = font.IsVertical() ? run.advance : font.GetLineHeight();
  const int32_t horizontal = alignment & 3;
  const int32_t vertical = alignment & 12;
  const double x = left + (horizontal == 3   ? width - boxWidth
                           : horizontal == 2 ? (width - boxWidth) / 2
                                             : 0.0);
  const double y = top + (vertical == 12  ? height - boxHeight
                          : vertical == 8 ? (height - boxHeight) / 2
                                          : 0.0);
  DrawColoured(font, target, run, x, y, area, colour, alpha, clip);
}

void DrawStringAt(QVLegacyFont& font, const QVVOffscreen::Pointer& target, float x, float y,
                  const QVString& text, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                  const QVChannel& alpha, const SRect& clip) {
  if (target == nullptr || text.GetLength() == 0 || !Finite({x, y})) return;
  const SSizeF size = font.MeasureStringPrecise(text, textFlags);
  const int32_t horizontal = alignment & 3;
  const int32_t vertical = alignment & 12;
  const double left = x - (horizontal == 3 ? size.width : horizontal == 2 ? size.width / 2 : 0.0);
  const double top = y - (vertical == 12 ? size.height : vertical == 8 ? size.height / 2 : 0.0);
  const SRect area = TextArea(target, left, top, left + size.width, top + size.height, clip);
  if (area.IsEmpty()) return;
  const STextRun run = LayOutShown(font, text, textFlags & ~TextLayout::kEllipsis, 0);
  DrawColoured(font, target, run, left, top, area, colour, alpha, clip);
}

}  // namespace Quivane
