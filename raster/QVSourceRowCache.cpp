#include "raster/QVSourceRowCache.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

template <typename T>
QVSourceRowCache<T>::QVSourceRowCache(QVVOffscreenAccessor& access, int32_t storedColors)
    : m_access(access),
      m_image(*access.GetOffscreen()),
      m_stored(storedColors),
      m_fill(m_image.GetFillAlpha()),
      m_slots(2) {
  assert(access.GetChannelBytes() == static_cast<int32_t>(sizeof(T)));
}

template <typename T>
void QVSourceRowCache<T>::SetCapacity(int32_t rows) {
  m_slots.resize(static_cast<size_t>(std::max(rows, 2)));
  SetColumns(m_left, m_right);
}

template <typename T>
void QVSourceRowCache<T>::SetColumns(int32_t left, int32_t right) {
  assert(left <= right);
  m_left = left;
  m_right = right;
  const auto n = static_cast<size_t>(right - left);
  for (SSlot& slot : m_slots) {
    slot.held = false;
    slot.asked = 0;
    slot.alpha.resize(n);
    slot.color.resize(n * static_cast<size_t>(m_stored));
    slot.allocated.resize(n);
  }
}

template <typename T>
typename QVSourceRowCache<T>::SRow QVSourceRowCache<T>::GetRow(int32_t y) {
  SSlot* pick = &m_slots.front();
  for (SSlot& slot : m_slots) {
    if (slot.held && slot.y == y) {
      pick = &slot;
      break;
    }
    if (slot.asked < pick->asked) pick = &slot;
  }
  if (!pick->held || pick->y != y) Gather(*pick, y);
  pick->asked = ++m_asked;
  return SRow{pick->alpha.data(), pick->color.data(), pick->allocated.data(), pick->complete};
}

template <typename T>
void QVSourceRowCache<T>::Gather(SSlot& slot, int32_t y) {
  slot.y = y;
  slot.held = true;
  slot.complete = true;
  const SRect& reach = m_access.GetReach();
  const auto width = static_cast<int32_t>(m_image.GetWidth());
  const bool rowReadable =
      y >= 0 && static_cast<uint32_t>(y) < m_image.GetHeight() && y >= reach.top && y < reach.bottom;
  const int32_t shift = m_access.GetLayout().HorizontalBlockShift;
  int32_t x = m_left;
  while (x < m_right) {
    // Runs end at block edges and at the image's sides, so each is read whole or not at all.
    int32_t end = m_right;
    if (x < 0) {
      end = std::min(end, 0);
    } else if (x < width) {
      end = std::min({end, width, static_cast<int32_t>(((int64_t{x} >> shift) + 1) << shift)});
    }
    // Blocks without memory are never moved to: with a fill that would fill a scratch block.
    const bool readable = rowReadable && x >= 0 && x < width && x >= reach.left && x < reach.right &&
                          m_image.HasBlockMemoryAt(x, y) && m_access.MoveTo(x, y) != 0 &&
                          m_access.GetAlpha() != nullptr;
    if (readable) {
      Copy(slot, x, end);
    } else {
      FillUnallocated(slot, x, end);
      slot.complete = false;
    }
    x = end;
  }
}

template <typename T>
void QVSourceRowCache<T>::FillUnallocated(SSlot& slot, int32_t from, int32_t to) const {
  const auto first = static_cast<size_t>(from - m_left);
  const auto last = static_cast<size_t>(to - m_left);
  const auto stored = static_cast<size_t>(m_stored);
  std::fill(slot.alpha.begin() + first, slot.alpha.begin() + last, static_cast<T>(m_fill));
  std::fill(slot.color.begin() + first * stored, slot.color.begin() + last * stored, static_cast<T>(~T{0}));
  std::fill(slot.allocated.begin() + first, slot.allocated.begin() + last, uint8_t{0});
}

template <typename T>
void QVSourceRowCache<T>::Copy(SSlot& slot, int32_t from, int32_t to) const {
  const auto first = static_cast<size_t>(from - m_left);
  const auto n = static_cast<size_t>(to - from);
  const auto stored = static_cast<size_t>(m_stored);
  // Alpha samples always lie side by side; colour samples may leave room between pixels.
  assert(m_access.GetAlphaStep() == static_cast<int32_t>(sizeof(T)));
  std::memcpy(slot.alpha.data() + first, m_access.GetAlpha(), n * sizeof(T));
  std::fill(slot.allocated.begin() + first, slot.allocated.begin() + first + n, uint8_t{1});
  if (stored == 0) return;
  const auto step = static_cast<size_t>(m_access.GetPixelStep());
  const uint8_t* color = m_access.GetPixel();
  if (step == stored * sizeof(T)) {
    std::memcpy(slot.color.data() + first * stored, color, n * step);
  } else {
    for (size_t i = 0; i < n; ++i)
      std::memcpy(slot.color.data() + (first + i) * stored, color + i * step, stored * sizeof(T));
  }
}

template class QVSourceRowCache<uint8_t>;
template class QVSourceRowCache<uint16_t>;
template class QVSourceRowCache<uint32_t>;

}  // namespace Quivane
