#include "raster/ScaleImageToFit.h"

#include "appcore/SRect.h"
#include "raster/OffscreenResample.h"

namespace Quivane {
namespace {

constexpr double kTiledShare = 0.8;

// The scaled source's rectangle, centred in the box. The longer side relative to the box's
// shape decides which box side is reached, so that an enlarged image stays inside the box as
// a reduced one does.
SRect FitRect(int32_t width, int32_t height, int32_t flags, double sourceWidth, double sourceHeight) {
  int32_t fitWidth = width;
  int32_t fitHeight = height;
  if (sourceWidth / sourceHeight > static_cast<double>(width) / height)
    fitHeight = static_cast<int32_t>(width * sourceHeight / sourceWidth);
  else
    fitWidth = static_cast<int32_t>(height * sourceWidth / sourceHeight);
  if (flags != 0) {
    fitWidth = static_cast<int32_t>(fitWidth * kTiledShare);
    fitHeight = static_cast<int32_t>(fitHeight * kTiledShare);
  }
  const int32_t left = width / 2 - fitWidth / 2;
  const int32_t top = height / 2 - fitHeight / 2;
  return SRect{left, top, left + fitWidth, top + fitHeight};
}

}  // namespace

QVVOffscreen::Pointer ScaleImageToFit(int32_t width, int32_t height, int32_t flags,
                                      const QVVOffscreen::Pointer& source) {
  QVVOffscreen::Pointer image = QVVOffscreen::CreateShared();
  if (!source || source->GetWidth() == 0 || source->GetHeight() == 0) {
    image->SetupFourChannel(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
    return image;
  }
  image->CopyLayoutFrom(static_cast<uint32_t>(width), static_cast<uint32_t>(height), *source);
  const SRect target = FitRect(width, height, flags, source->GetWidth(), source->GetHeight());
  if (flags == 0)
    ScaleOffscreen(image, target, source, source->GetBounds(), kResampleAutomatic);
  else
    ScaleOffscreenTiled(image, target, source, source->GetBounds(), image->GetBounds(), kResampleAutomatic,
                        false, false, flags);
  return image;
}

}  // namespace Quivane
