#include "raster/mipmap/FitOffscreenFromMipmap.h"

#include <algorithm>

#include "foundation/QVException.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenResample.h"

namespace Quivane {

int32_t FitOffscreenFromMipmap(const QVVOffscreen::Pointer& destination, const QVMipmap& mipmap,
                               int32_t maximumWidth, int32_t maximumHeight) {
  if (mipmap.GetLevelCount() == 0) return 0;
  const QVVOffscreen::Pointer base = mipmap.GetBaseOffscreen();
  if (!destination || !base || base->GetWidth() == 0 || base->GetHeight() == 0) return 0;
  const double w = base->GetWidth();
  const double h = base->GetHeight();
  const double g =
      std::min({static_cast<double>(maximumWidth) / w, static_cast<double>(maximumHeight) / h, 1.0});
  const int32_t width = static_cast<int32_t>(w * g + 0.50000001);
  const int32_t height = static_cast<int32_t>(h * g + 0.50000001);
  if (width <= 0 || height <= 0) return 0;
  const QVVOffscreen::Pointer level = mipmap.GetLevelOffscreenForScale(g * 100.0);
  if (!level) return 0;
  try {
    if (destination->GetWidth() != static_cast<uint32_t>(width) ||
        destination->GetHeight() != static_cast<uint32_t>(height)) {
      destination->Create(width, height, destination->GetChannelBytes(), destination->GetPixelFormat());
    }
    const SRect target{0, 0, width, height};
    if (destination->GetPixelFormat() == base->GetPixelFormat() &&
        destination->GetChannelBytes() == base->GetChannelBytes())
      return ScaleOffscreen(destination, target, level, level->GetBounds(), 0);
    const QVVOffscreen::Pointer scaled = QVVOffscreen::CreateShared();
    scaled->CopyLayoutFrom(width, height, *base);
    if (ScaleOffscreen(scaled, target, level, level->GetBounds(), 0) == 0) return 0;
    return CopyOffscreenRect(destination.get(), 0, 0, width, height, scaled.get(), 0, 0, 1);
  } catch (const QVException&) {
    return 0;
  }
}

}  // namespace Quivane
