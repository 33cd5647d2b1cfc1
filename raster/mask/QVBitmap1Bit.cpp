#include "raster/mask/QVBitmap1Bit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/QVAllocException.h"

namespace Quivane {

namespace {

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

void QVBitmap1Bit::Create(int32_t width, int32_t height) {
  if (width < 0 || height < 0) ThrowQVAllocException(400);
  const int32_t rowBytes = (width + 7) / 8;
  auto buffer = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(rowBytes) * height, 0);
  m_buffer = std::move(buffer);
  m_bits = m_buffer->data();
  m_width = width;
  m_height = height;
  m_rowBytes = rowBytes;
}

void QVBitmap1Bit::Clear() {
  if (m_buffer) std::fill(m_buffer->begin(), m_buffer->end(), 0);
}

void QVBitmap1Bit::CopyFrom(const QVBitmap1Bit& other) {
  if (other.m_width != m_width || other.m_height != m_height || m_bits == nullptr) return;
  std::memcpy(m_bits, other.m_bits, static_cast<size_t>(m_rowBytes) * m_height);
}

SRect QVBitmap1Bit::AlignRectToBytes(const SRect& rect) {
  SRect out = rect;
  out.left = rect.left & ~7;
  out.right = ((rect.right - 1) & ~7) + 8;
  return out;
}

void QVBitmap1Bit::ClearRect(const SRect& rect) { SetSpan(rect, false); }

void QVBitmap1Bit::FillRect(const SRect& rect) { SetSpan(rect, true); }

void QVBitmap1Bit::SetSpan(const SRect& rect, bool set) {
  const int32_t l = rect.left;
  const int32_t r = rect.right;
  if (l >= r || rect.top >= rect.bottom) return;
  const uint8_t fill = set ? 0xFF : 0x00;
  const int32_t first = l >> 3;
  const int32_t last = r >> 3;
  // Bits of the first byte from l on, and of the last byte before r.
  const uint8_t head = static_cast<uint8_t>(0xFFu >> (l & 7));
  const uint8_t tail = static_cast<uint8_t>(~(0xFFu >> (r & 7)));
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = GetRow(y);
    if ((l & 7) == 0 && (r & 7) == 0) {
      std::memset(row + first, fill, static_cast<size_t>(last - first));
      continue;
    }
    if (first == last) {
      const uint8_t bits = static_cast<uint8_t>(head & tail);
      row[first] = set ? static_cast<uint8_t>(row[first] | bits) : static_cast<uint8_t>(row[first] & ~bits);
      continue;
    }
    row[first] = set ? static_cast<uint8_t>(row[first] | head) : static_cast<uint8_t>(row[first] & ~head);
    if (last > first + 1) std::memset(row + first + 1, fill, static_cast<size_t>(last - first - 1));
    if ((r & 7) != 0) {
      row[last] = set ? static_cast<uint8_t>(row[last] | tail) : static_cast<uint8_t>(row[last] & ~tail);
    }
  }
}

void QVBitmap1Bit::CopyRect(int32_t x, int32_t y, int32_t width, int32_t height, const QVBitmap1Bit& source,
                            int32_t sx, int32_t sy) {
  // A negative start on either side shortens the copy and moves the other side's start.
  auto fit = [](int32_t& d, int32_t& s, int32_t& n, int32_t dLimit, int32_t sLimit) {
    if (d < 0) {
      s -= d;
      n += d;
      d = 0;
    }
    if (s < 0) {
      d -= s;
      n += s;
      s = 0;
    }
    n = std::min({n, dLimit - d, sLimit - s});
  };
  fit(x, sx, width, m_rowBytes * 8, source.m_rowBytes * 8);
  fit(y, sy, height, m_height, source.m_height);
  if (width <= 0 || height <= 0) return;
  if (((x | sx | width) & 7) == 0) {
    for (int32_t row = 0; row < height; ++row) {
      std::memmove(GetRow(y + row) + (x >> 3), source.GetRow(sy + row) + (sx >> 3),
                   static_cast<size_t>(width >> 3));
    }
    return;
  }
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t i = 0; i < width; ++i) {
      if (source.Get(sx + i, sy + row)) {
        Set(x + i, y + row);
      } else {
        Reset(x + i, y + row);
      }
    }
  }
}

int32_t QVBitmap1Bit::GetBounds(SRect& out) const {
  int32_t top = -1;
  int32_t bottom = -1;
  int32_t left = m_rowBytes * 8;
  int32_t right = -1;
  for (int32_t y = 0; y < m_height; ++y) {
    const uint8_t* row = GetRow(y);
    int32_t firstByte = 0;
    while (firstByte < m_rowBytes && row[firstByte] == 0) ++firstByte;
    if (firstByte == m_rowBytes) continue;
    int32_t lastByte = m_rowBytes - 1;
    while (row[lastByte] == 0) --lastByte;
    if (top < 0) top = y;
    bottom = y + 1;
    left = std::min(left, firstByte * 8 + __builtin_clz(static_cast<uint32_t>(row[firstByte])) - 24);
    right = std::max(right, lastByte * 8 + 8 - __builtin_ctz(static_cast<uint32_t>(row[lastByte])));
  }
  if (top < 0) return 0;
  out = {left, top, right, bottom};
  return 1;
}

void QVBitmap1Bit::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t set) {
  const int32_t dx = std::abs(x1 - x0);
  const int32_t dy = std::abs(y1 - y0);
  const bool xMajor = dx >= dy;
  const int32_t minor = std::min(dx, dy);
  const int32_t g = std::max(std::max(dx, dy), 1);
  const int32_t sx = Sign(x1 - x0);
  const int32_t sy = Sign(y1 - y0);
  int32_t decision = 2 * minor - g;
  int32_t x = x0;
  int32_t y = y0;
  for (int32_t step = 0; step <= g; ++step) {
    const int32_t px = std::max(x, 0);
    const int32_t py = std::max(y, 0);
    if (px < m_rowBytes * 8 && py < m_height) {
      if (set != 0) {
        Set(px, py);
      } else {
        Reset(px, py);
      }
    }
    if (decision >= 0) {
      decision -= 2 * g;
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
    }
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
    decision += 2 * minor;
  }
}

template <typename T>
void QVBitmap1Bit::ApplyPlane(const T* plane, int32_t stride, const SRect& rect, SPoint origin, bool set,
                              bool testNonZero) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const T* sample = plane + static_cast<int64_t>(y - rect.top) * stride;
    for (int32_t x = rect.left; x < rect.right; ++x, ++sample) {
      if ((*sample != 0) != testNonZero) continue;
      if (set) {
        Set(x - origin.x, y - origin.y);
      } else {
        Reset(x - origin.x, y - origin.y);
      }
    }
  }
}

void QVBitmap1Bit::ApplyPlane8(const uint8_t* plane, int32_t stride, const SRect& rect, SPoint origin,
                               bool set, bool testNonZero) {
  ApplyPlane(plane, stride, rect, origin, set, testNonZero);
}

void QVBitmap1Bit::ApplyPlane16(const uint16_t* plane, int32_t stride, const SRect& rect, SPoint origin,
                                bool set, bool testNonZero) {
  ApplyPlane(plane, stride, rect, origin, set, testNonZero);
}

void QVBitmap1Bit::ApplyPlane32(const uint32_t* plane, int32_t stride, const SRect& rect, SPoint origin,
                                bool set, bool testNonZero) {
  ApplyPlane(plane, stride, rect, origin, set, testNonZero);
}

std::vector<int32_t> QVBitmap1Bit::BuildDiscWidths(int32_t radius) {
  std::vector<int32_t> widths(static_cast<size_t>(2 * radius + 1), 0);
  int32_t j = radius;
  int32_t i = 0;
  int32_t d = radius;
  int32_t head = 0;
  int32_t tail = radius;
  while (j >= i) {
    widths[tail] = std::max(widths[tail], j);
    widths[head] = std::max(widths[head], i);
    d += 1 - 2 * i;
    ++i;
    --tail;
    if (d < 0) {
      d += 2 * j - 2;
      --j;
      ++head;
    }
  }
  for (int32_t k = 0; k < radius; ++k) widths[2 * radius - k] = widths[k];
  return widths;
}

void QVBitmap1Bit::GrowShrink(const QVBitmap1Bit& source, int32_t amount, int32_t grow, SRect& area,
                              int32_t dx, int32_t dy, int32_t round, const SRect& clip) {
  SRect c = clip;
  if (c.Intersect({0, 0, m_width, m_height}) == 0) return;
  if (area.Intersect(c) == 0) return;
  CopyRect(area.left, area.top, area.GetWidth(), area.GetHeight(), source, area.left - dx, area.top - dy);
  if (amount <= 0) return;
  std::vector<int32_t> widths;
  if (round != 0) widths = BuildDiscWidths(amount);
  area.left = std::max(area.left, dx);
  area.right = std::min(area.right, source.m_width + dx);
  area.top = std::max(area.top, dy);
  area.bottom = std::min(area.bottom, source.m_height + dy);
  // One pixel of margin around the area, so shrinking sees the clear pixels beyond it.
  int32_t left = area.left - dx - 1;
  int32_t right = area.right - dx + 1;
  int32_t top = area.top - dy - 1;
  int32_t bottom = area.bottom - dy + 1;
  if (grow != 0) {
    left = std::max(left, c.left - dx);
    right = std::min(right, c.right - dx);
    top = std::max(top, c.top - dy);
    bottom = std::min(bottom, c.bottom - dy);
  }
  const auto setAt = [&source](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < source.m_width && y < source.m_height && source.Get(x, y);
  };
  const auto clearAt = [&source](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < source.m_width && y < source.m_height && !source.Get(x, y);
  };
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      bool open[4];
      if (grow != 0) {
        if (!setAt(x, y)) continue;
        open[0] = clearAt(x - 1, y);
        open[1] = clearAt(x + 1, y);
        open[2] = clearAt(x, y - 1);
        open[3] = clearAt(x, y + 1);
      } else {
        if (setAt(x, y)) continue;
        open[0] = setAt(x - 1, y);
        open[1] = setAt(x + 1, y);
        open[2] = setAt(x, y - 1);
        open[3] = setAt(x, y + 1);
      }
      PaintElement(x + dx, y + dy, amount, open, grow != 0, round != 0 ? &widths : nullptr, c);
    }
  }
}

void QVBitmap1Bit::PaintElement(int32_t x, int32_t y, int32_t amount, const bool open[4], bool set,
                                const std::vector<int32_t>* widths, const SRect& clip) {
  const int32_t openCount = open[0] + open[1] + open[2] + open[3];
  if (openCount == 0) return;
  const int32_t x0 = open[0] ? x - amount : x;
  const int32_t x1 = open[1] ? x + amount : x;
  const int32_t y0 = std::max(open[2] ? y - amount : y, clip.top);
  const int32_t y1 = std::min(open[3] ? y + amount : y, clip.bottom - 1);
  for (int32_t row = y0; row <= y1; ++row) {
    int32_t l = std::max(x0, clip.left);
    int32_t r = std::min(x1 + 1, clip.right);
    if (widths != nullptr && openCount >= 2) {
      const int32_t half = (*widths)[static_cast<size_t>(row - y + amount)];
      l = std::max(l, x - half);
      r = std::min(r, x + half + 1);
    }
    SetSpan({l, row, r, row + 1}, set);
  }
}

}  // namespace Quivane
