#include "raster/draw/QVGraphicContext.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "foundation/PixelRounding.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

// Where an image of the size starts inside the rectangle by the alignment code.
SPoint AlignInRect(const SRect& rect, const SSize& size, int32_t alignment) {
  SPoint at{rect.left, rect.top};
  switch (alignment & 3) {
    case 2:
      at.x = rect.left + (rect.GetWidth() - size.width) / 2;
      break;
    case 3:
      at.x = rect.right - size.width;
      break;
    default:
      break;
  }
  switch (alignment & 12) {
    case 8:
      at.y = rect.top + (rect.GetHeight() - size.height) / 2;
      break;
    case 12:
      at.y = rect.bottom - size.height;
      break;
    default:
      break;
  }
  return at;
}

// One axis of a transfer: moves both starts past negative positions and cuts the length so
// that neither side runs past its image. Works in 64 bits so that no sum can wrap.
bool CutAxis(int64_t& destination, int64_t& source, int64_t& length, int64_t targetLength,
             int64_t sourceLength) {
  if (destination < 0) {
    source -= destination;
    length += destination;
    destination = 0;
  }
  if (source < 0) {
    destination -= source;
    length += source;
    source = 0;
  }
  length = std::min({length, targetLength - destination, sourceLength - source});
  return length > 0;
}

}  // namespace

QVGraphicContext::QVGraphicContext() {
  for (int i = 0; i < 256; ++i) m_toneTable[i] = static_cast<uint8_t>(i);
}

QVGraphicContext::~QVGraphicContext() = default;

// The drawing slots draw nothing here: each implementation draws them its own way.
void* QVGraphicContext::PrepareTarget() { return nullptr; }
void QVGraphicContext::FinishTarget() {}
void QVGraphicContext::DrawLine(int32_t, int32_t, int32_t, int32_t, int32_t, const QVRGBColor&,
                                const QVChannel&) {}
void QVGraphicContext::DrawLinesD(const std::vector<SLineSegmentD>&, const SRect&, int32_t, const QVRGBColor&,
                                  const QVChannel&) {}
void QVGraphicContext::DrawSegments(const std::vector<SLineSegment>&, const SRect&, int32_t,
                                    const QVRGBColor&, const QVChannel&) {}
void QVGraphicContext::FillRect(int32_t, int32_t, int32_t, int32_t, const QVRGBColor&, const QVChannel&) {}
void QVGraphicContext::DrawCircle(int32_t, int32_t, int32_t, const QVRGBColor&, const QVChannel&) {}
void QVGraphicContext::DrawEllipse(int32_t, int32_t, int32_t, double, double, const QVRGBColor&,
                                   const QVChannel&) {}
void QVGraphicContext::FillPolygon(const std::vector<SPoint>&, const QVRGBColor&, const QVChannel&,
                                   const SRect*, int32_t) {}
void QVGraphicContext::DrawImageToned(int32_t, int32_t, const QVVOffscreen::Pointer&, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, const QVRGBColor&, const QVChannel&,
                                      const QVChannel&) {}
void QVGraphicContext::DrawOffscreen(int32_t, int32_t, const QVVOffscreen::Pointer&, int32_t, int32_t,
                                     int32_t, int32_t, const QVChannel&, int32_t) {}
void QVGraphicContext::DrawPattern(int32_t, int32_t, const QVVOffscreen::Pointer&, int32_t, int32_t, int32_t,
                                   int32_t, const QVVOffscreen::Pointer&) {}
void QVGraphicContext::DrawMaskColour(int32_t, int32_t, const QVVOffscreen::Pointer&, int32_t, int32_t,
                                      int32_t, int32_t, const QVRGBColor&, int32_t) {}
void QVGraphicContext::DrawMask(int32_t, int32_t, const QVVOffscreen::Pointer&, int32_t, int32_t, int32_t,
                                int32_t, bool, const QVRGBColor&, const QVChannel&) {}

void QVGraphicContext::DrawText(int32_t x, int32_t y, const QVString& text, const QVFont& font,
                                const QVRGBColor& colour, const QVChannel& alpha) {
  const SSize size = font.GetStringSize(text, 0);
  auto image = QVVOffscreen::CreateShared();
  font.RenderText(image, text, size, 0);
  DrawMask(x, y, image, 0, 0, size.width, size.height, false, colour, alpha);
}

void QVGraphicContext::DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const QVString& text, const QVFont& font, int32_t alignment,
                                      int32_t textFlags, const QVRGBColor& colour, const QVChannel& alpha) {
  int32_t renderFlags = textFlags & ~kTextFlagCut;
  SSize size = font.GetStringExtent(text, renderFlags);
  if ((textFlags & kTextFlagCut) != 0 && right - left < size.width) {
    size.width = right - left;
    renderFlags = textFlags;
  }
  auto image = QVVOffscreen::CreateShared();
  font.RenderText(image, text, size, renderFlags);
  const SSize drawn{static_cast<int32_t>(image->GetWidth()), static_cast<int32_t>(image->GetHeight())};
  const SRect rect{left, top, right, bottom};
  const SPoint at = AlignInRect(rect, drawn, alignment);
  const SRect saved = m_clip;
  m_clip.Intersect(rect);
  DrawMask(at.x, at.y, image, 0, 0, drawn.width, drawn.height, false, colour, alpha);
  m_clip = saved;
}

void QVGraphicContext::DrawTextInRectFitted(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            const QVString& text, const QVFont& font, int32_t alignment,
                                            int32_t textFlags, const QVRGBColor& colour,
                                            const QVChannel& alpha) {
  DrawTextInRect(left, top, right, bottom, text, font, alignment, textFlags, colour, alpha);
}

void QVGraphicContext::SetOrigin(const SPoint& origin) {
  m_clip.Offset(m_origin.x - origin.x, m_origin.y - origin.y);
  m_origin = origin;
}

void QVGraphicContext::SetToneLevel(int32_t level) {
  if (level == m_toneLevel) return;
  level = std::clamp(level, -255, 255);
  m_toneLevel = level;
  if (level == 0) {
    for (int i = 0; i < 256; ++i) m_toneTable[i] = static_cast<uint8_t>(i);
    return;
  }
  const double power = level < 0 ? 1.0 - level / 255.0 : 1.0 - level / 510.0;
  for (int i = 0; i < 256; ++i) {
    m_toneTable[i] = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, power));
  }
}

void QVGraphicContext::FillPixel(int32_t x, int32_t y, const QVRGBColor& colour, const QVChannel& alpha) {
  FillRect(x, y, x + 1, y + 1, colour, alpha);
}

void QVGraphicContext::FrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t thickness,
                                 const QVRGBColor& colour, const QVChannel& alpha) {
  const int32_t t = thickness;
  FillRect(left, top, right, top + t, colour, alpha);
  FillRect(left, top + t, left + t, bottom - t, colour, alpha);
  FillRect(right - t, top + t, right, bottom - t, colour, alpha);
  FillRect(left, bottom - t, right, bottom, colour, alpha);
}

void QVGraphicContext::DrawImageAligned(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const QVVOffscreen::Pointer& image, int32_t alignment, bool fit,
                                        const QVRGBColor& colour, const QVChannel& alpha) {
  assert(image);
  const auto imageWidth = static_cast<int32_t>(image->GetWidth());
  const auto imageHeight = static_cast<int32_t>(image->GetHeight());
  const bool fade = fit && (imageWidth > right - left || imageHeight > bottom - top);
  const SRect rect{left, top, right, bottom};
  SPoint at = AlignInRect(rect, {imageWidth, imageHeight}, alignment);
  SPoint source;
  int32_t width = imageWidth;
  int32_t height = imageHeight;
  if (at.x < left) {
    source.x = left - at.x;
    width -= source.x;
    at.x = left;
  }
  if (at.x + width > right) width = right - at.x;
  if (at.y < top) {
    source.y = top - at.y;
    height -= source.y;
    at.y = top;
  }
  if (at.y + height > bottom) height = bottom - at.y;
  const bool placed = at.x >= left && at.x < right && at.y >= top && at.y < bottom;
  const bool inImage = source.x >= 0 && source.x < imageWidth && source.y >= 0 && source.y < imageHeight;
  if (placed && inImage && width > 0 && height > 0) {
    DrawMask(at.x, at.y, image, source.x, source.y, width, height, fade, colour, alpha);
  }
}

void QVGraphicContext::DrawTextRun(int32_t x, int32_t y, int32_t extent, const std::vector<double>& positions,
                                   const QVString& text, const QVFont& font, const QVRGBColor& colour,
                                   const QVChannel& alpha) {
  SSize size = font.GetStringSize(text, 0);
  if (extent > 0) {
    ((font.GetStyle() & QVFont::kStyleVertical) != 0 ? size.height : size.width) = extent;
  }
  auto image = QVVOffscreen::CreateShared();
  font.RenderTextRun(image, text, size, positions);
  DrawMask(x, y, image, 0, 0, size.width, size.height, false, colour, alpha);
}

void QVGraphicContext::DrawTextRunClipped(int32_t x, int32_t y, int32_t extent,
                                          const std::vector<double>& positions, const QVString& text,
                                          const QVFont& font, const QVRGBColor& colour,
                                          const QVChannel& alpha, const SRect& clip) {
  const bool vertical = (font.GetStyle() & QVFont::kStyleVertical) != 0;
  SSize size = font.GetStringSize(text, 0);
  if (extent > 0) (vertical ? size.height : size.width) = extent;
  // The part of the text inside the clip, in coordinates of the rendered text.
  SRect part{x, y, x + size.width, y + size.height};
  if (part.Intersect(clip) == 0) return;
  part.Offset(-x, -y);
  auto image = QVVOffscreen::CreateShared();
  font.RenderTextPositioned(image, text, size, positions, part);
  const SPoint at = vertical ? SPoint{x, y + part.top} : SPoint{x + part.left, y};
  DrawMask(at.x, at.y, image, 0, 0, static_cast<int32_t>(image->GetWidth()),
           static_cast<int32_t>(image->GetHeight()), false, colour, alpha);
}

bool QVGraphicContext::ClipTransfer(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                                    int32_t height, const SSize& targetSize, const SSize& sourceSize,
                                    SRect& destination, SPoint& source) const {
  // 64 bits throughout, so that no sum of outside values can wrap.
  const int64_t clipLeft = std::max<int64_t>(x, m_clip.left);
  const int64_t clipTop = std::max<int64_t>(y, m_clip.top);
  int64_t across = std::min<int64_t>(int64_t{x} + width, m_clip.right) - clipLeft;
  int64_t down = std::min<int64_t>(int64_t{y} + height, m_clip.bottom) - clipTop;
  if (across <= 0 || down <= 0) return false;
  int64_t fromX = sourceX + (clipLeft - x);
  int64_t fromY = sourceY + (clipTop - y);
  // The image bounds hold in target pixels, so the cut moves there before meeting them.
  int64_t left = clipLeft + m_origin.x;
  int64_t top = clipTop + m_origin.y;
  if (!CutAxis(left, fromX, across, targetSize.width, sourceSize.width) ||
      !CutAxis(top, fromY, down, targetSize.height, sourceSize.height)) {
    return false;
  }
  destination = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + across),
                 static_cast<int32_t>(top + down)};
  source = {static_cast<int32_t>(fromX), static_cast<int32_t>(fromY)};
  return true;
}

void QVGraphicContext::DrawPolyline(const std::vector<SPointD>& points, const SPoint& offset, bool closed,
                                    const QVRGBColor& colour, const QVChannel& alpha) {
  if (points.size() < 2) return;
  // Held in the 32-bit range; NaN lands on 0.
  const auto round = [](double v) {
    if (std::isnan(v)) return int32_t{0};
    return static_cast<int32_t>(RoundHalfAway(std::clamp(v, -2147483648.0, 2147483647.0)));
  };
  const auto pixel = [&](const SPointD& p) { return SPoint{round(p.x + offset.x), round(p.y + offset.y)}; };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const SPoint a = pixel(points[i]);
    const SPoint b = pixel(points[i + 1]);
    DrawLine(a.x, a.y, b.x, b.y, 1, colour, alpha);
  }
  if (closed && points.size() >= 3) {
    const SPoint a = pixel(points.back());
    const SPoint b = pixel(points.front());
    DrawLine(a.x, a.y, b.x, b.y, 1, colour, alpha);
  }
}

}  // namespace Quivane
