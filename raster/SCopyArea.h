#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

// The area two-image routines work on: `width` x `height` pixels from (sx, sy) of a source
// onto (dx, dy) of a destination, in the argument order every such routine takes.
struct SCopyArea {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t sx = 0;
  int32_t sy = 0;

  // Cuts the area to both images: negative positions on either side move both starts and
  // shorten the size, then the size is cut at the destination's and the source's far
  // edges. False when nothing remains.
  bool Clip(const QVVOffscreen& destination, const QVVOffscreen& source);

  SRect Source() const { return SRect{sx, sy, sx + width, sy + height}; }
  SRect Destination() const { return SRect{dx, dy, dx + width, dy + height}; }
  int32_t OffsetX() const { return dx - sx; }
  int32_t OffsetY() const { return dy - sy; }

  // Calls f(piece) for every piece of the source rectangle lying in one source block and
  // in one destination block; pieces are in source pixels, source blocks in row order.
  template <typename F>
  void ForEachPiece(const QVVOffscreen& destination, const QVVOffscreen& source, F&& f) const;
};

template <typename F>
void SCopyArea::ForEachPiece(const QVVOffscreen& destination, const QVVOffscreen& source, F&& f) const {
  QVVBlockGetter sourceParts(&source, Source());
  SRect sourcePart;
  while (sourceParts.Next(sourcePart) != 0) {
    SRect under = sourcePart;
    under.Offset(OffsetX(), OffsetY());
    QVVBlockGetter destinationParts(&destination, under);
    SRect piece;
    while (destinationParts.Next(piece) != 0) {
      piece.Offset(-OffsetX(), -OffsetY());
      f(piece);
    }
  }
}

}  // namespace Quivane
