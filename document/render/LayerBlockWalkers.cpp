#include "document/render/LayerBlockWalkers.h"

#include "raster/QVBlockRender.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

bool IsAligned(const SRect& piece) { return ((piece.left | piece.right) & 7) == 0; }

SRect Clipped(SRect rect, const QVVOffscreen& offscreen) {
  if (rect.Intersect(offscreen.GetBounds()) == 0) return SRect{};
  return rect;
}

// Draws the source piece (source coordinates) at the piece plus the origin, through the
// mask accessor when one is given (already at the piece's first pixel).
void DrawPiece(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreenAccessor& source,
               const SRect& piece, SPoint origin, const QVVOffscreenAccessor* mask,
               SLayerBlendSettings& settings) {
  if (piece.IsEmpty() || source.MoveTo(piece.left, piece.top) == 0) return;
  if (target.MoveTo(piece.left + origin.x, piece.top + origin.y) == 0) return;
  if (!IsAligned(piece)) settings.aligned = 0;
  compositor.SetUp(*target.GetOffscreen(), *source.GetOffscreen(), settings.opacity, settings.composite,
                   settings.clipped);
  compositor.SetDestination(target);
  compositor.SetSource(source);
  if (mask != nullptr) compositor.SetMask(*mask);
  compositor.width = piece.GetWidth();
  compositor.height = piece.GetHeight();
  compositor.aligned = settings.aligned;
  if (settings.firstColorFlag != 0) compositor.SetMainColor(settings.firstColor);
  if (settings.secondColorFlag != 0) compositor.SetSubColor(settings.secondColor);
  if (settings.colorTypeOn != 0) compositor.SetColorType(settings.colorType);
  compositor.Render();
}

// The parts of the piece outside the extent, as strips: left and right at full height,
// then above and below over the width between them.
template <typename F>
void ForEachStripOutside(const SRect& piece, const SRect& extent, F&& draw) {
  SRect inner = piece;
  if (inner.Intersect(extent) == 0) {
    draw(piece);
    return;
  }
  if (piece.left < inner.left) draw(SRect{piece.left, piece.top, inner.left, piece.bottom});
  if (inner.right < piece.right) draw(SRect{inner.right, piece.top, piece.right, piece.bottom});
  if (piece.top < inner.top) draw(SRect{inner.left, piece.top, inner.right, inner.top});
  if (inner.bottom < piece.bottom) draw(SRect{inner.left, inner.bottom, inner.right, piece.bottom});
}

}  // namespace

void BlendSourceBlocks(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& source,
                       const SRect& sourceRect, SPoint origin, SLayerBlendSettings settings) {
  const SRect area = Clipped(sourceRect, source);
  if (area.IsEmpty()) return;
  QVVOffscreenAccessor reader(&source);
  if (reader.BeginRect(0, area) != 1) return;
  QVVBlockGetter pieces(&source, area);
  SRect piece;
  while (pieces.Next(piece) != 0) {
    if (!source.HasBlockMemoryAt(piece.left, piece.top)) continue;
    DrawPiece(target, compositor, reader, piece, origin, nullptr, settings);
  }
}

void BlendSourceBlocksWithMask(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& source,
                               const SRect& sourceRect, SPoint origin, QVVOffscreen& mask, SPoint maskOffset,
                               int32_t outsideShown, SLayerBlendSettings settings) {
  const SRect area = Clipped(sourceRect, source);
  if (area.IsEmpty()) return;
  SRect maskArea = area;
  maskArea.Offset(-maskOffset.x, -maskOffset.y);
  maskArea = Clipped(maskArea, mask);
  QVVOffscreenAccessor reader(&source);
  QVVOffscreenAccessor maskReader(&mask);
  if (reader.BeginRect(0, area) != 1) return;
  const bool maskOpen = !maskArea.IsEmpty() && maskReader.BeginRect(0, maskArea) == 1;
  SRect extent = mask.GetBounds();
  extent.Offset(maskOffset.x, maskOffset.y);
  QVVBlockGetter pieces(&source, area);
  SRect piece;
  while (pieces.Next(piece) != 0) {
    if (!source.HasBlockMemoryAt(piece.left, piece.top)) continue;
    SRect underMask = Clipped(SRect{piece.left - maskOffset.x, piece.top - maskOffset.y,
                                    piece.right - maskOffset.x, piece.bottom - maskOffset.y},
                              mask);
    if (maskOpen && !underMask.IsEmpty()) {
      QVVBlockGetter maskPieces(&mask, underMask);
      SRect maskPiece;
      while (maskPieces.Next(maskPiece) != 0) {
        SRect sourcePiece = maskPiece;
        sourcePiece.Offset(maskOffset.x, maskOffset.y);
        if (mask.HasBlockMemoryAt(maskPiece.left, maskPiece.top)) {
          if (maskReader.MoveTo(maskPiece.left, maskPiece.top) == 0) continue;
          DrawPiece(target, compositor, reader, sourcePiece, origin, &maskReader, settings);
        } else if (outsideShown != 0) {
          DrawPiece(target, compositor, reader, sourcePiece, origin, nullptr, settings);
        }
      }
    }
    if (outsideShown != 0) {
      ForEachStripOutside(piece, extent, [&](const SRect& strip) {
        DrawPiece(target, compositor, reader, strip, origin, nullptr, settings);
      });
    }
  }
}

void BlendMaskOverlayBlocks(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& mask,
                            const SRect& maskRect, SPoint origin, SLayerBlendSettings settings) {
  const SRect area = Clipped(maskRect, mask);
  if (area.IsEmpty()) return;
  QVVOffscreenAccessor reader(&mask);
  if (reader.BeginRect(0, area) != 1) return;
  QVVOffscreen& targetOffscreen = *target.GetOffscreen();
  QVVBlockGetter pieces(&mask, area);
  SRect piece;
  while (pieces.Next(piece) != 0) {
    const int32_t tx = piece.left + origin.x;
    const int32_t ty = piece.top + origin.y;
    if (!targetOffscreen.HasBlockMemoryAt(tx, ty)) continue;
    if (reader.MoveTo(piece.left, piece.top) == 0 || target.MoveTo(tx, ty) == 0) continue;
    if (!IsAligned(piece)) settings.aligned = 0;
    compositor.SetUp(targetOffscreen, mask, settings.opacity, 0, 0);
    compositor.SetDestination(target);
    compositor.SetSource(reader);
    compositor.width = piece.GetWidth();
    compositor.height = piece.GetHeight();
    compositor.aligned = settings.aligned;
    if (settings.firstColorFlag != 0) compositor.SetMainColor(settings.firstColor);
    if (settings.colorTypeOn != 0) compositor.SetColorType(settings.colorType);
    compositor.RenderMaskOverlay();
  }
}

}  // namespace Quivane
