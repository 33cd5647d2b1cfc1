#include "raster/bitmap/FitCopyRect.h"

#include "raster/QVVOffscreen.h"

namespace Quivane {

bool FitCopyRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                 int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth,
                 int32_t sourceHeight, SRect& destination, SRect& source) {
  // Each step sees what the steps before it left.
  if (x < 0) {
    width += x;
    sourceX -= x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    sourceY -= y;
    y = 0;
  }
  if (sourceX < 0) {
    x -= sourceX;
    width += sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    y -= sourceY;
    height += sourceY;
    sourceY = 0;
  }
  if (x + width >= destinationWidth) width = destinationWidth - x;
  if (y + height >= destinationHeight) height = destinationHeight - y;
  if (sourceX + width >= sourceWidth) width = sourceWidth - sourceX;
  if (sourceY + height >= sourceHeight) height = sourceHeight - sourceY;
  destination = SRect{x, y, x + width, y + height};
  source = SRect{sourceX, sourceY, sourceX + width, sourceY + height};
  return width > 0 && height > 0;
}

bool IsSameBlockPhase(const QVVOffscreen& source, const SRect& sourceRect, const QVVOffscreen& destination,
                      const SRect& destinationRect) {
  const SRect sourceBlocks = source.AlignToBlocks(sourceRect);
  const SRect destinationBlocks = destination.AlignToBlocks(destinationRect);
  return sourceBlocks.left - sourceRect.left == destinationBlocks.left - destinationRect.left &&
         sourceBlocks.top - sourceRect.top == destinationBlocks.top - destinationRect.top;
}

}  // namespace Quivane
