#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVVBlockGetter;

// The picture a view shows, kept in render space as a tiled offscreen covering the exposed
// area widened to whole blocks. Each block's changed state is its redraw state: clean,
// partly dirty (a rectangle) or wholly dirty, so a redraw recomputes only what changed or
// newly came into view. Render point (x, y) is offscreen pixel (x - origin.x, y - origin.y);
// the origin is a multiple of the block size. Used on the view's thread; the drawing
// workers only read the fields and write and mark their own blocks.
class QVRenderVOffscreen {
 public:
  using Pointer = std::shared_ptr<QVRenderVOffscreen>;

  static Pointer CreateShared(int32_t channelBytes, int32_t pixelType);
  static Pointer CreateSharedMask(int32_t channelBytes) { return CreateShared(channelBytes, 1); }

  QVRenderVOffscreen(int32_t channelBytes, int32_t pixelType);

  // A new render size; the exposed rectangle is forgotten, so the next exposure starts anew.
  void SetSize(int32_t width, int32_t height);
  SRect GetBounds() const { return SRect{0, 0, m_width, m_height}; }
  const SRect& GetExposedRect() const { return m_exposed; }
  SPoint GetOrigin() const;
  const QVVOffscreen::Pointer& GetOffscreen() const { return m_offscreen; }

  // -1 outside the offscreen.
  int32_t GetBlockIndexAt(int32_t x, int32_t y) const;
  // A block's rectangle and what of it must be redrawn, in render space; empty for a bad index.
  SRect GetBlockRect(int32_t index) const;
  SRect GetDirtyRect(int32_t index) const;
  // Sets the getter to walk the offscreen blocks meeting a render rectangle; parts come in
  // offscreen coordinates.
  int32_t InitBlockGetter(QVVBlockGetter& getter, const SRect& rect, int32_t mode) const;
  // Whether the block holding the rectangle's top-left needs no redraw for the rectangle;
  // 0 when that pixel lies outside the offscreen.
  int32_t IsClean(const SRect& rect) const;
  // Refused (0) while another thread writes the block.
  int32_t MarkBlockClean(int32_t x, int32_t y);

  // Places a render rectangle in the cache and marks what must be redrawn: with `force` all
  // of it; without, what of it lies outside the exposed rectangle, moving the cache when
  // `move` asks or the rectangle leaves the blocks held.
  void Expose(const SRect& rect, int32_t force, int32_t move);
  // Adds the rectangle (cut to the render bounds) to the dirty regions; with `add` 0 each
  // block met first forgets what was dirty.
  void Invalidate(const SRect& rect, int32_t add);
  // A clean offscreen covering `rect` widened to whole blocks, holding the blocks (pixels
  // and state) of the current one where `rect` and `old` share pixels; `overlap` receives
  // what they share (empty when nothing).
  QVVOffscreen::Pointer Reallocate(const SRect& rect, const SRect& old, SRect& overlap) const;
  // Frees every block's pixels and makes every block wholly dirty.
  void Reset();

 private:
  int32_t m_channelBytes;
  int32_t m_pixelType;
  int32_t m_width = 0;
  int32_t m_height = 0;
  QVVOffscreen::Pointer m_offscreen;
  SRect m_exposed;
};

}  // namespace Quivane
