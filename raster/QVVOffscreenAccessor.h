#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SRect.h"
#include "raster/QVVOffscreenCursor.h"
#include "raster/SBlockLayout.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;

// The way all raster code reads and writes an offscreen. Open an access over a rectangle
// (mode 0 read, 1 write), walk the block parts of that rectangle with a QVVBlockGetter,
// move to each part's top-left pixel and walk the part with the returned addresses, steps
// and row bytes: a part never crosses a block edge, so the addresses stay valid for it.
// One block is locked at a time. The access is registered with the offscreen so that two
// threads never write the same block; a refused access gives 0 and the caller skips its
// work. The offscreen is not owned and must outlive the accessor.
class QVVOffscreenAccessor {
 public:
  explicit QVVOffscreenAccessor(QVVOffscreen* offscreen);
  QVVOffscreenAccessor(const QVVOffscreenAccessor&) = delete;
  QVVOffscreenAccessor& operator=(const QVVOffscreenAccessor&) = delete;
  // Ends the access.
  virtual ~QVVOffscreenAccessor();

  // Both end an open access first and give 1 when the new one is open, 0 without an
  // offscreen or when another thread writes an overlapping block area.
  int32_t BeginAll(int32_t mode);
  int32_t BeginRect(int32_t mode, const SRect& rect);
  // 1 when the pixel lies within the access's block-aligned reach and the image and its
  // block has samples (a write access always gives it samples; a read access of a
  // never-written block gives the image's fill, or 0 when the image has none).
  int32_t MoveTo(int32_t x, int32_t y);
  void MoveNext();

  // Addresses of the current pixel's alpha sample and first colour sample; null when
  // there is none. The colour address means something only for formats with colour.
  uint8_t* GetAlpha() const { return m_cursor.GetAlpha(); }
  uint8_t* GetPixel() const { return m_cursor.GetColor(); }
  int32_t GetAlphaStep() const { return m_cursor.GetLayout().OffsetAlphaPixelBytes; }
  int32_t GetAlphaRowBytes() const { return m_cursor.GetLayout().OffsetAlphaRowBytes; }
  int32_t GetPixelStep() const { return m_cursor.GetLayout().OffsetImagePixelBytes; }
  int32_t GetPixelRowBytes() const { return m_cursor.GetLayout().OffsetImageRowBytes; }
  int32_t GetChannelBytes() const { return m_cursor.GetLayout().ChannelBytes; }
  // The working layout: 8-bit samples for one-bit images.
  const SBlockLayout& GetLayout() const { return m_cursor.GetLayout(); }
  int32_t GetCurrentBlockIndex() const { return m_cursor.GetBlockIndex(); }
  int32_t GetStatus() const { return m_status; }
  QVVOffscreen* GetOffscreen() const { return m_offscreen; }
  int32_t GetMode() const { return m_mode; }
  // The rectangle of the open access and its block-aligned reach.
  const SRect& GetRect() const { return m_rect; }
  const SRect& GetReach() const { return m_reach; }

  // Writes on the current pixel, values at the sample width (see QVVOffscreenCursor).
  void SetPixel(uint32_t alpha, uint32_t c0, uint32_t c1, uint32_t c2);
  void SetAlpha(uint32_t value);
  void SetColor(const QVRGBColor& color);
  void BlendColor(uint32_t weight, uint32_t c0, uint32_t c1, uint32_t c2);
  void BlendColorOver(uint32_t weight, uint32_t c0, uint32_t c1, uint32_t c2);
  void BlendRGBColor(const QVRGBColor& color, const QVChannel& channel);
  // Fills the held block, or the part of a rectangle (image pixels) inside it.
  void FillBlock(const QVRGBColor& color, const QVChannel* channel);
  void FillBlockRect(const SRect& rect, const QVRGBColor& color, const QVChannel* channel);
  // Write access on a one-bit image: packs the held working copy into the block now.
  void Flush();

  // Bresenham lines from (x0, y0) to (x1, y1), both ends included, on this access open for
  // writing; only points inside `clip` and the image are written, as the shape routines
  // of OffscreenDraw.h write pixels (defined there, with those routines).
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const QVRGBColor& color,
                const QVChannel* opacity, const SRect& clip);
  void EraseLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SRect& clip);

  // Blocks whose storage is dropped when the access ends (unless another thread's access
  // covers them). QueueBlockReleaseAt queues -1 for a pixel outside the image.
  void QueueBlockRelease(int32_t index);
  void QueueBlockReleaseAt(int32_t x, int32_t y);
  void End();

 private:
  int32_t Open(int32_t mode, const SRect& rect, bool all);
  bool Writing() const { return m_mode != 0; }

  QVVOffscreen* m_offscreen = nullptr;
  int32_t m_mode = 0;
  int32_t m_status = 0;
  SRect m_rect;
  SRect m_reach;
  QVVOffscreenCursor m_cursor;
  std::vector<int32_t> m_releaseQueue;
};

}  // namespace Quivane
