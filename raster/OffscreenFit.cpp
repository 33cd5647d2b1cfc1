#include "raster/OffscreenFit.h"

#include <cmath>

#include "raster/OffscreenCopy.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenResample.h"

namespace Quivane {

namespace {

// The image laid out anew over `extent` (in its own pixels), its pixels moved with it.
QVVOffscreen::Pointer MakeRefitted(QVVOffscreen& image, const SRect& extent) {
  QVVOffscreen::Pointer fitted = QVVOffscreen::CreateShared();
  fitted->CopyLayoutFrom(static_cast<uint32_t>(extent.GetWidth()), static_cast<uint32_t>(extent.GetHeight()),
                         image);
  CopyOffscreenRect(fitted.get(), -extent.left, -extent.top, static_cast<int32_t>(image.GetWidth()),
                    static_cast<int32_t>(image.GetHeight()), &image, 0, 0, 0);
  ReleaseEmptyBlocks(*fitted);
  return fitted;
}

// The extent both images are re-fitted to: the image's own bounds when `rect` is them.
SRect FitExtent(QVVOffscreen& image, const SRect& rect, const SRect& content) {
  const SRect bounds = image.GetBounds();
  if (rect == bounds) return bounds;
  SRect extent;
  AlignUnionTo256(extent, rect, content);
  return extent;
}

}  // namespace

int32_t FitOffscreenToRect(QVVOffscreen& image, const SRect& rect, int32_t& moved, SPoint& origin) {
  if (image.HasRegistrations()) return 0;
  moved = 0;
  origin = SPoint{0, 0};
  SRect content;
  image.GetContentBounds(content, nullptr);
  const SRect extent = FitExtent(image, rect, content);
  if (extent == image.GetBounds()) return 1;
  const QVVOffscreen::Pointer fitted = MakeRefitted(image, extent);
  image.CopyFrom(*fitted);
  moved = 1;
  origin = SPoint{extent.left, extent.top};
  return 1;
}

int32_t FitOffscreenPairToRect(QVVOffscreen& image, QVVOffscreen& other, const SRect& rect, int32_t& moved,
                               SPoint& origin) {
  if (image.HasRegistrations() || other.HasRegistrations()) return 0;
  moved = 0;
  origin = SPoint{0, 0};
  SRect content;
  SRect otherContent;
  image.GetContentBounds(content, nullptr);
  other.GetContentBounds(otherContent, nullptr);
  content.Union(otherContent);
  const SRect extent = FitExtent(image, rect, content);
  if (extent == image.GetBounds()) return 1;
  // Both are built before either is replaced, so a failure leaves the pair consistent.
  const QVVOffscreen::Pointer fitted = MakeRefitted(image, extent);
  const QVVOffscreen::Pointer otherFitted = MakeRefitted(other, extent);
  image.CopyFrom(*fitted);
  other.CopyFrom(*otherFitted);
  moved = 1;
  origin = SPoint{extent.left, extent.top};
  return 1;
}

int32_t ScaleOffscreen(const QVVOffscreen::Pointer& image, const SRect& placement, const SRect& reference,
                       double scaleX, double scaleY, int32_t mode, SPoint& origin) {
  if (!image || image->HasRegistrations()) return 0;
  SRect content;
  image->GetContentBounds(content, nullptr);
  SRect area = image->GetBounds();
  if (content.left == reference.left) area.left = content.left;
  if (content.top == reference.top) area.top = content.top;
  if (content.right == reference.right) area.right = content.right;
  if (content.bottom == reference.bottom) area.bottom = content.bottom;
  SRect scaled;
  if (!content.IsEmpty()) {
    const double sides[4] = {std::floor(content.left * scaleX), std::floor(content.top * scaleY),
                             std::ceil(content.right * scaleX), std::ceil(content.bottom * scaleY)};
    // A scale that throws the content off the coordinate range cannot be laid out.
    for (const double side : sides) {
      if (!(std::fabs(side) < 1073741824.0)) return 0;
    }
    scaled = SRect{static_cast<int32_t>(sides[0]), static_cast<int32_t>(sides[1]),
                   static_cast<int32_t>(sides[2]), static_cast<int32_t>(sides[3])};
  }
  SRect extent;
  AlignUnionTo256(extent, placement, scaled);
  origin = SPoint{extent.left, extent.top};
  QVVOffscreen::Pointer result = QVVOffscreen::CreateShared();
  result->CopyLayoutFrom(static_cast<uint32_t>(extent.GetWidth()), static_cast<uint32_t>(extent.GetHeight()),
                         *image);
  if (!scaled.IsEmpty()) {
    SRect target = scaled;
    target.Offset(-extent.left, -extent.top);
    if (ScaleOffscreen(result, target, image, area, mode) == 0) return 0;
  }
  ReleaseEmptyBlocks(*result);
  image->CopyFrom(*result);
  return 1;
}

}  // namespace Quivane
