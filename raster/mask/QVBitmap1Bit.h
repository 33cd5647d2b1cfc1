#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

// A plain mask of one bit per pixel. Rows are byte-aligned and follow each other directly;
// pixel x of a row is the bit 128 >> (x % 8) of byte x / 8. The rectangle operations treat a
// row as row bytes x 8 pixels wide, so the spare low bits of a row's last byte are addressable.
class QVBitmap1Bit {
 public:
  using Pointer = std::shared_ptr<QVBitmap1Bit>;

  QVBitmap1Bit() = default;
  virtual ~QVBitmap1Bit() = default;

  // A new all-clear mask of the size; a negative size raises QVAllocException.
  void Create(int32_t width, int32_t height);
  void Clear();
  // Copies the bits of a mask of the same size; any other size changes nothing.
  void CopyFrom(const QVBitmap1Bit& other);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetRowBytes() const { return m_rowBytes; }
  uint8_t* GetRow(int32_t y) { return m_bits + static_cast<int64_t>(y) * m_rowBytes; }
  const uint8_t* GetRow(int32_t y) const { return m_bits + static_cast<int64_t>(y) * m_rowBytes; }

  // Unchecked single-bit access; the caller keeps (x, y) inside row bytes x 8 by height.
  bool Get(int32_t x, int32_t y) const { return (GetRow(y)[x >> 3] & (0x80u >> (x & 7))) != 0; }
  void Set(int32_t x, int32_t y) { GetRow(y)[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7)); }
  void Reset(int32_t x, int32_t y) { GetRow(y)[x >> 3] &= static_cast<uint8_t>(~(0x80u >> (x & 7))); }

  // Widens left down and right up to multiples of 8.
  static SRect AlignRectToBytes(const SRect& rect);

  // The rectangle is not clipped: the caller keeps it inside row bytes x 8 by height.
  void ClearRect(const SRect& rect);
  void FillRect(const SRect& rect);
  // Copies the source's (sx, sy, width, height) to (x, y), both clipped to their masks.
  void CopyRect(int32_t x, int32_t y, int32_t width, int32_t height, const QVBitmap1Bit& source, int32_t sx,
                int32_t sy);
  // 1 and the bounds of the set bits, or 0 when none is set.
  int32_t GetBounds(SRect& out) const;
  // A Bresenham line, both ends included; points left of or above the mask run along its
  // edge, points right of or below it are dropped.
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t set);
  // Copies `area` from the source (destination (x, y) reads source (x - dx, y - dy)) and
  // grows or shrinks it by `amount` with a square or a round element, painting only inside
  // `clip`. `area` comes back limited to the clip and the source.
  void GrowShrink(const QVBitmap1Bit& source, int32_t amount, int32_t grow, SRect& area, int32_t dx,
                  int32_t dy, int32_t round, const SRect& clip);

  // Sets (set) or clears the bits of the pixels of `rect` (image coordinates) whose sample is
  // non-zero (testNonZero) or zero; the others keep theirs. `plane` points at the sample of
  // the rectangle's top-left pixel, rows lie `stride` samples apart, and image pixel (x, y) is
  // bit (x - origin.x, y - origin.y).
  void ApplyPlane8(const uint8_t* plane, int32_t stride, const SRect& rect, SPoint origin, bool set,
                   bool testNonZero);
  void ApplyPlane16(const uint16_t* plane, int32_t stride, const SRect& rect, SPoint origin, bool set,
                    bool testNonZero);
  void ApplyPlane32(const uint32_t* plane, int32_t stride, const SRect& rect, SPoint origin, bool set,
                    bool testNonZero);

  // Half-widths of a disc of the radius, one for each of its 2 r + 1 rows.
  static std::vector<int32_t> BuildDiscWidths(int32_t radius);

 private:
  void SetSpan(const SRect& rect, bool set);
  template <typename T>
  void ApplyPlane(const T* plane, int32_t stride, const SRect& rect, SPoint origin, bool set,
                  bool testNonZero);
  void PaintElement(int32_t x, int32_t y, int32_t amount, const bool open[4], bool set,
                    const std::vector<int32_t>* widths, const SRect& clip);

  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_rowBytes = 0;
  std::shared_ptr<std::vector<uint8_t>> m_buffer;
  uint8_t* m_bits = nullptr;
};

}  // namespace Quivane
