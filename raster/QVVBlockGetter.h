#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;

// Walks the blocks of an offscreen that meet a rectangle, row by row from the top and
// left to right, yielding for each block the part that lies in it. With the cut flag 1
// the parts are those of the rectangle; with 0 each met block is cut only at the image
// edges. Parts never leave the image nor cross a block edge.
class QVVBlockGetter {
 public:
  // Without an offscreen the getter yields nothing.
  QVVBlockGetter(const QVVOffscreen* offscreen, const SRect& rect, int32_t cut = 1);
  // Over the accessor's offscreen and the rectangle of its access, or a given one.
  explicit QVVBlockGetter(const QVVOffscreenAccessor& accessor, int32_t cut = 1);
  QVVBlockGetter(const QVVOffscreenAccessor& accessor, const SRect& rect, int32_t cut = 1);
  virtual ~QVVBlockGetter() = default;

  void Setup(const QVVOffscreen* offscreen, const SRect& rect, int32_t cut);
  // The next part in image pixels; 0 when done (and on every later call).
  int32_t Next(SRect& out);
  int32_t GetBlockCount() const;

 private:
  SRect m_cut;
  int32_t m_firstColumn = 0;
  int32_t m_lastColumn = -1;
  int32_t m_firstRow = 0;
  int32_t m_lastRow = -1;
  int32_t m_column = -1;
  int32_t m_row = 0;
  int32_t m_blockWidth = 0;
  int32_t m_blockHeight = 0;
};

}  // namespace Quivane
