#include "raster/QVVOffscreenAccessor.h"

#include <cstring>

#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

QVVOffscreenAccessor::QVVOffscreenAccessor(QVVOffscreen* offscreen)
    : m_offscreen(offscreen), m_cursor(offscreen) {}

QVVOffscreenAccessor::~QVVOffscreenAccessor() { End(); }

int32_t QVVOffscreenAccessor::BeginAll(int32_t mode) { return Open(mode, SRect{}, true); }

int32_t QVVOffscreenAccessor::BeginRect(int32_t mode, const SRect& rect) { return Open(mode, rect, false); }

int32_t QVVOffscreenAccessor::Open(int32_t mode, const SRect& rect, bool all) {
  if (m_offscreen == nullptr) return 0;
  if (m_status != 0) End();
  const int32_t result =
      all ? m_offscreen->RegisterAccessAll(this, mode) : m_offscreen->RegisterAccess(this, mode, rect);
  if (result != 1) return result;
  // The image may have been laid out anew since this accessor was made.
  m_cursor.AdoptLayout(m_offscreen);
  m_rect = all ? m_offscreen->AlignToBlocks(m_offscreen->GetBounds()) : rect;
  m_reach = m_offscreen->AlignToBlocks(m_rect);
  m_status = 1;
  m_mode = mode;
  return 1;
}

int32_t QVVOffscreenAccessor::MoveTo(int32_t x, int32_t y) {
  const bool reached = x >= m_reach.left && x < m_reach.right && y >= m_reach.top && y < m_reach.bottom;
  if (!reached) {
    x = -1;
    y = -1;
  }
  return m_cursor.MoveTo(m_offscreen, x, y, Writing());
}

void QVVOffscreenAccessor::MoveNext() {
  // Stepping out of the reach would lock a block the access never registered.
  if (m_cursor.GetX() + 1 >= m_reach.right) {
    m_cursor.MoveTo(m_offscreen, -1, -1, Writing());
    return;
  }
  m_cursor.NextPixel(m_offscreen, Writing());
}

// Pixel writes need a write access: a read lock may hand out memory shared with another
// image, or the scratch copy of a never-written block, and writing there would change
// another image or be lost.
void QVVOffscreenAccessor::SetPixel(uint32_t alpha, uint32_t c0, uint32_t c1, uint32_t c2) {
  if (Writing()) m_cursor.SetPixelValues(alpha, c0, c1, c2);
}

void QVVOffscreenAccessor::SetAlpha(uint32_t value) {
  uint8_t* alpha = m_cursor.GetAlpha();
  if (!Writing() || alpha == nullptr) return;
  switch (GetChannelBytes()) {
    case 1:
      *alpha = static_cast<uint8_t>(value);
      break;
    case 2: {
      const auto narrow = static_cast<uint16_t>(value);
      std::memcpy(alpha, &narrow, 2);
      break;
    }
    default:
      std::memcpy(alpha, &value, 4);
      break;
  }
}

void QVVOffscreenAccessor::SetColor(const QVRGBColor& color) {
  if (Writing()) m_cursor.SetColor(color);
}

void QVVOffscreenAccessor::BlendColor(uint32_t weight, uint32_t c0, uint32_t c1, uint32_t c2) {
  if (Writing()) m_cursor.BlendColor(weight, c0, c1, c2);
}

void QVVOffscreenAccessor::BlendColorOver(uint32_t weight, uint32_t c0, uint32_t c1, uint32_t c2) {
  if (Writing()) m_cursor.BlendOver(weight, c0, c1, c2);
}

void QVVOffscreenAccessor::BlendRGBColor(const QVRGBColor& color, const QVChannel& channel) {
  if (Writing()) m_cursor.BlendColorWithChannel(color, channel);
}

void QVVOffscreenAccessor::FillBlock(const QVRGBColor& color, const QVChannel* channel) {
  if (Writing()) m_cursor.FillBlock(color, channel);
}

void QVVOffscreenAccessor::FillBlockRect(const SRect& rect, const QVRGBColor& color,
                                         const QVChannel* channel) {
  if (Writing()) m_cursor.FillRect(rect, color, channel);
}

void QVVOffscreenAccessor::Flush() {
  if (Writing()) m_cursor.WriteBack(false);
}

void QVVOffscreenAccessor::QueueBlockRelease(int32_t index) { m_releaseQueue.push_back(index); }

void QVVOffscreenAccessor::QueueBlockReleaseAt(int32_t x, int32_t y) {
  m_releaseQueue.push_back(m_offscreen != nullptr ? m_offscreen->GetBlockIndex(x, y) : -1);
}

void QVVOffscreenAccessor::End() {
  if (m_offscreen != nullptr && m_status != 0) {
    m_cursor.MoveTo(m_offscreen, -1, -1, Writing());
    m_offscreen->UnregisterAccess(this);
    m_status = 0;
  }
  m_mode = 0;
  // Without a registration nothing may be locked any more, and cached working copies
  // may go stale once other accessors write.
  m_reach = SRect{};
  m_cursor.ForgetWorkingCopies();
  if (m_releaseQueue.empty()) return;
  for (const int32_t index : m_releaseQueue) {
    // DiscardBlock skips out-of-range indices and blocks another thread's access covers.
    if (m_offscreen != nullptr && index >= 0) m_offscreen->DiscardBlock(index);
  }
  m_releaseQueue.clear();
}

}  // namespace Quivane
