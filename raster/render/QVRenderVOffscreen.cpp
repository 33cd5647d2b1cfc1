#include "raster/render/QVRenderVOffscreen.h"

#include "raster/OffscreenFill.h"
#include "raster/QVVBlockGetter.h"

namespace Quivane {
namespace {

constexpr int32_t kBlockShift = 8;
constexpr int32_t kBlockSize = 1 << kBlockShift;

// The rectangle widened outward to whole blocks; empty stays all zeros.
SRect AlignToBlocks(const SRect& rect) {
  if (rect.IsEmpty()) return SRect{};
  return SRect{(rect.left >> kBlockShift) << kBlockShift, (rect.top >> kBlockShift) << kBlockShift,
               ((rect.right + kBlockSize - 1) >> kBlockShift) << kBlockShift,
               ((rect.bottom + kBlockSize - 1) >> kBlockShift) << kBlockShift};
}

bool Inside(const SRect& rect, const SRect& outer) {
  return rect.left >= outer.left && rect.right <= outer.right && rect.top >= outer.top &&
         rect.bottom <= outer.bottom;
}

}  // namespace

QVRenderVOffscreen::Pointer QVRenderVOffscreen::CreateShared(int32_t channelBytes, int32_t pixelType) {
  return std::make_shared<QVRenderVOffscreen>(channelBytes, pixelType);
}

QVRenderVOffscreen::QVRenderVOffscreen(int32_t channelBytes, int32_t pixelType)
    : m_channelBytes(channelBytes), m_pixelType(pixelType), m_offscreen(QVVOffscreen::CreateShared()) {}

void QVRenderVOffscreen::SetSize(int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  m_exposed = SRect{};
}

SPoint QVRenderVOffscreen::GetOrigin() const {
  if (!m_offscreen) return SPoint{0, 0};
  const SRect widened = AlignToBlocks(m_exposed);
  return SPoint{widened.left, widened.top};
}

int32_t QVRenderVOffscreen::GetBlockIndexAt(int32_t x, int32_t y) const {
  if (!m_offscreen) return -1;
  const SPoint origin = GetOrigin();
  return m_offscreen->GetBlockIndex(x - origin.x, y - origin.y);
}

SRect QVRenderVOffscreen::GetBlockRect(int32_t index) const {
  if (!m_offscreen || index < 0 || index >= m_offscreen->GetBlockCount()) return SRect{};
  const SPoint origin = GetOrigin();
  SRect rect = m_offscreen->GetBlockRect(index);
  rect.Offset(origin.x, origin.y);
  return rect;
}

SRect QVRenderVOffscreen::GetDirtyRect(int32_t index) const {
  if (!m_offscreen) return SRect{};
  SRect dirty = m_offscreen->GetBlockChangedRect(index);
  if (dirty.IsEmpty()) return SRect{};
  const SPoint origin = GetOrigin();
  dirty.Offset(origin.x, origin.y);
  return dirty;
}

int32_t QVRenderVOffscreen::InitBlockGetter(QVVBlockGetter& getter, const SRect& rect, int32_t mode) const {
  const SPoint origin = GetOrigin();
  SRect local = rect;
  local.Offset(-origin.x, -origin.y);
  getter.Setup(m_offscreen.get(), local, mode);
  return 1;
}

int32_t QVRenderVOffscreen::IsClean(const SRect& rect) const {
  if (!m_offscreen) return 1;
  const SPoint origin = GetOrigin();
  SRect local = rect;
  local.Offset(-origin.x, -origin.y);
  if (m_offscreen->GetBlockIndex(local.left, local.top) < 0) return 0;
  return m_offscreen->IsRectUpToDateInBlock(local);
}

int32_t QVRenderVOffscreen::MarkBlockClean(int32_t x, int32_t y) {
  if (!m_offscreen) return 1;
  const SPoint origin = GetOrigin();
  return m_offscreen->MarkBlockUpToDateAt(x - origin.x, y - origin.y);
}

void QVRenderVOffscreen::Expose(const SRect& rect, int32_t force, int32_t move) {
  if (rect.IsEmpty()) return;
  if (force != 0) {
    Invalidate(rect, 1);
    return;
  }
  if (move == 0 && Inside(rect, AlignToBlocks(m_exposed))) {
    SRect shared = rect;
    if (shared.Intersect(m_exposed) == 0) {
      Invalidate(rect, 1);
      return;
    }
    for (const SRect& piece : SubtractRect(shared, rect)) Invalidate(piece, 1);
    return;
  }
  SRect overlap;
  m_offscreen = Reallocate(rect, m_exposed, overlap);
  m_exposed = rect;
  if (overlap.IsEmpty()) {
    Invalidate(rect, 0);
    return;
  }
  for (const SRect& piece : SubtractRect(overlap, rect)) Invalidate(piece, 1);
}

void QVRenderVOffscreen::Invalidate(const SRect& rect, int32_t add) {
  SRect area = rect;
  if (area.Intersect(GetBounds()) == 0 || !m_offscreen) return;
  QVVBlockGetter blocks(nullptr, SRect{});
  InitBlockGetter(blocks, area, 1);
  SRect part;
  while (blocks.Next(part) != 0) {
    if (add == 0) m_offscreen->MarkBlockUpToDateAt(part.left, part.top);
    m_offscreen->MarkRectChangedInBlock(part);
  }
}

QVVOffscreen::Pointer QVRenderVOffscreen::Reallocate(const SRect& rect, const SRect& old,
                                                     SRect& overlap) const {
  QVVOffscreen::Pointer fresh = QVVOffscreen::CreateShared();
  const SRect widened = AlignToBlocks(rect);
  const SRect oldWidened = AlignToBlocks(old);
  fresh->Create(static_cast<uint32_t>(widened.GetWidth()), static_cast<uint32_t>(widened.GetHeight()),
                m_channelBytes, m_pixelType);
  fresh->MarkRectUpToDate(fresh->GetBounds());
  overlap = rect;
  if (overlap.Intersect(old) == 0 || !m_offscreen) {
    overlap = SRect{};
    return fresh;
  }
  const SRect moved = AlignToBlocks(overlap);
  for (int32_t y = moved.top; y < moved.bottom; y += kBlockSize) {
    for (int32_t x = moved.left; x < moved.right; x += kBlockSize) {
      const int32_t from = m_offscreen->GetBlockIndex(x - oldWidened.left, y - oldWidened.top);
      const int32_t to = fresh->GetBlockIndex(x - widened.left, y - widened.top);
      if (from >= 0 && to >= 0) fresh->GetBlock(to).CopyFrom(m_offscreen->GetBlock(from), true);
    }
  }
  return fresh;
}

void QVRenderVOffscreen::Reset() {
  if (!m_offscreen) return;
  m_offscreen->ReleaseBlockBuffers();
  m_offscreen->MarkAllChanged();
}

}  // namespace Quivane
