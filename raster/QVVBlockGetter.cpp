#include "raster/QVVBlockGetter.h"

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

QVVBlockGetter::QVVBlockGetter(const QVVOffscreen* offscreen, const SRect& rect, int32_t cut) {
  if (offscreen != nullptr) Setup(offscreen, rect, cut);
}

QVVBlockGetter::QVVBlockGetter(const QVVOffscreenAccessor& accessor, int32_t cut)
    : QVVBlockGetter(accessor.GetOffscreen(), accessor.GetRect(), cut) {}

QVVBlockGetter::QVVBlockGetter(const QVVOffscreenAccessor& accessor, const SRect& rect, int32_t cut)
    : QVVBlockGetter(accessor.GetOffscreen(), rect, cut) {}

void QVVBlockGetter::Setup(const QVVOffscreen* offscreen, const SRect& rect, int32_t cut) {
  m_cut = SRect{};
  m_firstColumn = 0;
  m_lastColumn = -1;
  m_firstRow = 0;
  m_lastRow = -1;
  m_column = -1;
  m_row = 0;
  if (offscreen == nullptr) return;
  m_blockWidth = offscreen->GetBlockWidth();
  m_blockHeight = offscreen->GetBlockHeight();
  const SRect bounds = offscreen->GetBounds();
  SRect r = rect;
  if (r.Intersect(bounds) != 0) {
    m_firstColumn = r.left / m_blockWidth;
    m_lastColumn = (r.right - 1) / m_blockWidth;
    m_firstRow = r.top / m_blockHeight;
    m_lastRow = (r.bottom - 1) / m_blockHeight;
  }
  m_column = m_firstColumn - 1;
  m_row = m_firstRow;
  m_cut = cut != 0 ? r : bounds;
}

int32_t QVVBlockGetter::Next(SRect& out) {
  while (m_row <= m_lastRow) {
    if (++m_column > m_lastColumn) {
      m_column = m_firstColumn;
      if (++m_row > m_lastRow) return 0;
    }
    // The block grid of an image fits 32-bit coordinates, so these products do too.
    const int32_t left = m_column * m_blockWidth;
    const int32_t top = m_row * m_blockHeight;
    SRect part{left, top, left + m_blockWidth, top + m_blockHeight};
    if (part.Intersect(m_cut) != 0) {
      out = part;
      return 1;
    }
  }
  return 0;
}

int32_t QVVBlockGetter::GetBlockCount() const {
  return (m_lastRow - m_firstRow + 1) * (m_lastColumn - m_firstColumn + 1);
}

}  // namespace Quivane
