// Operations that change a layer's offscreens as a whole: growing them over the canvas,
// moving their content, resampling with the canvas, and merging the mask into the pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewMaskColorType.h"
#include "raster/OffscreenColorType.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenResample.h"
#include "raster/OffscreenSample.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

// Half away from zero, a hair below one half counting as one half.
int32_t RoundScaled(int32_t v, double factor) {
  const double p = v * factor;
  return static_cast<int32_t>(std::trunc(p >= 0 ? p + 0.50000001 : p - 0.50000001));
}

SPoint ScalePoint(SPoint p, double fx, double fy) {
  return SPoint{RoundScaled(p.x, fx), RoundScaled(p.y, fy)};
}

SRect WholeOf(const QVVOffscreen& offscreen) {
  return SRect{0, 0, static_cast<int32_t>(offscreen.GetWidth()), static_cast<int32_t>(offscreen.GetHeight())};
}

// Grows a cache lying at the canvas origin until it covers (0, 0, width, height).
bool GrowOverCanvas(QVVOffscreen& offscreen, SPoint origin, int32_t width, int32_t height, SPoint& offset) {
  SRect canvas{-origin.x, -origin.y, width - origin.x, height - origin.y};
  if (canvas.left >= 0 && canvas.top >= 0 && canvas.right <= static_cast<int32_t>(offscreen.GetWidth()) &&
      canvas.bottom <= static_cast<int32_t>(offscreen.GetHeight()))
    return false;
  SRect kept;
  if (offscreen.ExpandToInclude(canvas, kept) == 0) return false;
  offset.x -= kept.left;
  offset.y -= kept.top;
  return true;
}

// A cache laid out again over the canvas at its own channel bytes and format.
void LayOutOverCanvas(QVVOffscreen& offscreen, int32_t width, int32_t height) {
  const QVVOffscreen::Pointer fresh = QVVOffscreen::CreateShared();
  fresh->CopyLayoutFrom(static_cast<uint32_t>(width), static_cast<uint32_t>(height), offscreen);
  offscreen.CopyFrom(*fresh);
}

// Scales painted content by the factors into the offscreen itself; the answer is how far
// its canvas origin moves.
void ResampleContent(QVVOffscreen& offscreen, SPoint origin, double fx, double fy, int32_t interpolation,
                     SPoint& newOrigin) {
  const QVVOffscreen::Pointer old = QVVOffscreen::CreateShared();
  old->CopyFrom(offscreen);
  newOrigin = ScalePoint(origin, fx, fy);
  const int32_t width = std::max(RoundScaled(static_cast<int32_t>(offscreen.GetWidth()), fx), 1);
  const int32_t height = std::max(RoundScaled(static_cast<int32_t>(offscreen.GetHeight()), fy), 1);
  LayOutOverCanvas(offscreen, width, height);
  const QVVOffscreen::Pointer target(std::shared_ptr<void>(), &offscreen);
  ScaleOffscreen(target, SRect{0, 0, width, height}, old, WholeOf(*old), interpolation);
}

}  // namespace

int32_t QVLayer::ExtendToCanvas(int32_t width, int32_t height, int32_t extra, int32_t& changed) {
  if (const CanvasSizeHook* before = FindParameter<CanvasSizeHook>(kHookBeforeExtend))
    (*before)(*this, width, height, 1);
  if (const ExtendToCanvasHook* extend = FindParameter<ExtendToCanvasHook>(kHookExtendToCanvas))
    return (*extend)(*this, width, height, extra, changed);
  return ExtendOffscreensToCanvas(width, height, extra, changed);
}

int32_t QVLayer::FitToCanvas(int32_t width, int32_t height, int32_t& changed,
                             const std::shared_ptr<void>& context) {
  const FitToCanvasHook* fit = FindParameter<FitToCanvasHook>(kHookFitToCanvas);
  const int32_t result = fit != nullptr ? (*fit)(*this, width, height, changed, context)
                                        : TrimOffscreensToCanvas(width, height, changed);
  if (const CanvasSizeHook* after = FindParameter<CanvasSizeHook>(kHookAfterFit))
    (*after)(*this, width, height, changed);
  return result;
}

int32_t QVLayer::ExtendOffscreensToCanvas(int32_t width, int32_t height, int32_t /*extra*/,
                                          int32_t& changed) {
  if (m_renderOffscreen && TestLayerType(0x1) == 0 &&
      GrowOverCanvas(*m_renderOffscreen, GetRenderOrigin(), width, height, m_renderOffset)) {
    ResetMipmap(m_renderMipmap, width, height);
    changed = 1;
  }
  if (m_maskOffscreen && TestLayerType(0x2) == 0 &&
      GrowOverCanvas(*m_maskOffscreen, GetMaskOrigin(), width, height, m_maskOffscreenOffset)) {
    ResetMipmap(m_maskMipmap, width, height);
    changed = 1;
  }
  return 1;
}

void QVLayer::RecreatePixelOffscreen(int32_t width, int32_t height) {
  if (!m_renderOffscreen) return;
  LayOutOverCanvas(*m_renderOffscreen, width, height);
  ResetMipmap(m_renderMipmap, width, height);
}

void QVLayer::ResizeRaster(const OffscreenPointer& offscreen, const MipmapPointer& mipmap, int32_t width,
                           int32_t height, SPoint& offset, SPoint newOffset, int32_t mipmapWidth,
                           int32_t mipmapHeight) {
  if (static_cast<int32_t>(offscreen->GetWidth()) == width &&
      static_cast<int32_t>(offscreen->GetHeight()) == height && offset == newOffset)
    return;
  const QVVOffscreen::Pointer resized = QVVOffscreen::CreateShared();
  resized->CopyLayoutFrom(static_cast<uint32_t>(width), static_cast<uint32_t>(height), *offscreen);
  const int32_t dx = offset.x - newOffset.x;
  const int32_t dy = offset.y - newOffset.y;
  CopyOffscreenRect(resized.get(), dx, dy, static_cast<int32_t>(offscreen->GetWidth()),
                    static_cast<int32_t>(offscreen->GetHeight()), offscreen.get(), 0, 0, 0);
  // The offscreen object stays, so that the mip-map's level 0 and the thumbnail keep it.
  offscreen->CopyFrom(*resized);
  offset = newOffset;
  ResetMipmap(mipmap, mipmapWidth, mipmapHeight);
}

void QVLayer::ResizePixelOffscreen(int32_t width, int32_t height, SPoint offset, int32_t mipmapWidth,
                                   int32_t mipmapHeight) {
  if (!m_renderOffscreen) return;
  const SPoint before = m_renderOffset;
  const uint32_t oldWidth = m_renderOffscreen->GetWidth(), oldHeight = m_renderOffscreen->GetHeight();
  ResizeRaster(m_renderOffscreen, m_renderMipmap, width, height, m_renderOffset, offset, mipmapWidth,
               mipmapHeight);
  if (before != m_renderOffset || oldWidth != m_renderOffscreen->GetWidth() ||
      oldHeight != m_renderOffscreen->GetHeight())
    InvalidateRenderThumbnail(-1);
}

void QVLayer::ResizeMaskOffscreen(int32_t width, int32_t height, SPoint offset, int32_t mipmapWidth,
                                  int32_t mipmapHeight) {
  if (!m_maskOffscreen) return;
  const SPoint before = m_maskOffscreenOffset;
  const uint32_t oldWidth = m_maskOffscreen->GetWidth(), oldHeight = m_maskOffscreen->GetHeight();
  ResizeRaster(m_maskOffscreen, m_maskMipmap, width, height, m_maskOffscreenOffset, offset, mipmapWidth,
               mipmapHeight);
  if (before != m_maskOffscreenOffset || oldWidth != m_maskOffscreen->GetWidth() ||
      oldHeight != m_maskOffscreen->GetHeight())
    InvalidateMaskThumbnail();
}

void QVLayer::Resample(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight,
                       int32_t interpolation, int32_t reducedLevels) {
  // No factor exists from an empty canvas.
  if (oldWidth <= 0 || oldHeight <= 0) return;
  const double fx = static_cast<double>(newWidth) / oldWidth;
  const double fy = static_cast<double>(newHeight) / oldHeight;
  const SPoint renderOrigin = GetRenderOrigin();
  const SPoint maskOrigin = GetMaskOrigin();
  m_offset = ScalePoint(m_offset, fx, fy);
  m_renderOffset = ScalePoint(m_renderOffset, fx, fy);
  m_maskOffset = ScalePoint(m_maskOffset, fx, fy);
  m_maskOffscreenOffset = ScalePoint(m_maskOffscreenOffset, fx, fy);
  if (m_renderOffscreen) {
    const bool painted = TestLayerType(0x1) != 0;
    if (painted) {
      SPoint origin;
      ResampleContent(*m_renderOffscreen, renderOrigin, fx, fy, interpolation, origin);
      m_renderOffset = SPoint{origin.x - m_offset.x, origin.y - m_offset.y};
    } else {
      LayOutOverCanvas(*m_renderOffscreen, newWidth, newHeight);
      m_renderOffset = SPoint{-m_offset.x, -m_offset.y};
    }
    ResetMipmapLevels(m_renderMipmap, newWidth, newHeight, reducedLevels);
    if (m_renderMipmap) m_renderMipmap->InvalidateRect(WholeOf(*m_renderOffscreen), !painted);
    InvalidateRenderThumbnail(-1);
  }
  if (m_maskOffscreen) {
    const bool painted = TestLayerType(0x2) != 0;
    if (painted) {
      SPoint origin;
      ResampleContent(*m_maskOffscreen, maskOrigin, fx, fy, interpolation, origin);
      const SPoint position = GetMaskPosition();
      m_maskOffscreenOffset = SPoint{origin.x - position.x, origin.y - position.y};
    } else {
      LayOutOverCanvas(*m_maskOffscreen, newWidth, newHeight);
      const SPoint position = GetMaskPosition();
      m_maskOffscreenOffset = SPoint{-position.x, -position.y};
    }
    ResetMipmapLevels(m_maskMipmap, newWidth, newHeight, reducedLevels);
    if (m_maskMipmap) m_maskMipmap->InvalidateRect(WholeOf(*m_maskOffscreen), !painted);
    InvalidateMaskThumbnail();
  }
  ResizeClipGroupOffscreen(newWidth, newHeight);
  SetThumbnailCanvasSize(newWidth, newHeight);
}

int32_t QVLayer::ApplyMask() {
  if (!m_maskOffscreen || TestLayerType(0x2) == 0 || !m_renderOffscreen || TestLayerType(0x1) == 0) return 0;
  QVVOffscreen& pixels = *m_renderOffscreen;
  const int32_t bytes = pixels.GetChannelBytes();
  if (m_maskOffscreen->GetChannelBytes() != bytes) return 0;
  OffscreenPointer used = m_maskOffscreen;
  const SPreviewMaskColorType* shown = FindParameter<SPreviewMaskColorType>(kBlockMaskColorType);
  if (IntegerParameter(kParamMaskColorAllowed) != 0 && shown != nullptr && shown->on != 0) {
    used = QVVOffscreen::CloneWithContents(m_maskOffscreen);
    ApplyMaskBinarize(used.get(), 1, shown->channel, used->GetBounds());
  }
  QVVOffscreen& mask = *used;
  const uint64_t top = SampleMaximum(bytes);
  // Mask pixel (0, 0) in pixel coordinates.
  const SPoint at = GetMaskOriginInPixelOffscreen();
  SRect over = mask.GetBounds();
  over.Offset(at.x, at.y);
  for (int32_t index = 0; index < pixels.GetBlockCount(); ++index) {
    if (!pixels.HasBlockMemory(index)) continue;
    SRect part = pixels.GetBlockRect(index);
    if (part.Intersect(pixels.GetBounds()) == 0 || part.Intersect(over) == 0) continue;
    QVVOffscreenAccessor writer(&pixels);
    QVVOffscreenAccessor reader(&mask);
    SRect maskPart = part;
    maskPart.Offset(-at.x, -at.y);
    if (writer.BeginRect(1, part) != 1 || reader.BeginRect(0, maskPart) != 1) continue;
    for (int32_t y = part.top; y < part.bottom; ++y) {
      for (int32_t x = part.left; x < part.right; ++x) {
        if (writer.MoveTo(x, y) == 0) continue;
        uint64_t m = 0;
        if (mask.HasBlockMemoryAt(x - at.x, y - at.y) && reader.MoveTo(x - at.x, y - at.y) != 0)
          m = LoadSample(reader.GetAlpha(), bytes);
        uint8_t* value = writer.GetAlpha();
        StoreSample(value, static_cast<uint32_t>(m * LoadSample(value, bytes) / top), bytes);
      }
    }
  }
  NotifyPaintedRect(WholeOf(pixels), &pixels);
  InvalidateRenderThumbnail(-1);
  return 1;
}

}  // namespace Quivane
