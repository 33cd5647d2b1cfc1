#include "appcore/resources/QVResourceImageRecord.h"

#include <algorithm>
#include <limits>

#include "appcore/resources/QVImportResourceStream.h"
#include "foundation/QVException.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

namespace {

// A cursor's hot spot stands after the rectangle and moves the count and the list on.
enum : int32_t {
  kFieldImage = 1,
  kFieldRect = 2,
  kFieldHotSpot = 3,
  kFieldPieceCount = 3,
  kFieldCursorCount = 4,
};

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// offset x target / source, rounded as display lengths are: trunc(exact + 1/2) toward zero.
// With the offset held to 32 bits and a positive 32-bit target and source, no term wraps.
int32_t ScaleProportionally(int64_t offset, int32_t target, int32_t source) {
  const int64_t held = Saturate(offset);
  return Saturate((2 * held * target + source) / (2 * int64_t{source}));
}

// Rectangles come from the file: their extents are taken in 64 bits and held to 32.
int32_t WidthOf(const SRect& rect) { return Saturate(int64_t{rect.right} - rect.left); }
int32_t HeightOf(const SRect& rect) { return Saturate(int64_t{rect.bottom} - rect.top); }

// Not empty, and inside the bounds.
bool Lies(const SRect& rect, const SRect& bounds) {
  return !rect.IsEmpty() && rect.left >= bounds.left && rect.top >= bounds.top &&
         rect.right <= bounds.right && rect.bottom <= bounds.bottom;
}

}  // namespace

QVResourceImageRecord QVResourceImageRecord::ReadPiece(QVImportResourceStream& record) {
  return Read(record, false);
}

QVResourceImageRecord QVResourceImageRecord::ReadCursor(QVImportResourceStream& record) {
  return Read(record, true);
}

// The variant list follows the count; a cursor's variants carry their hot spots where the
// record does.
QVResourceImageRecord QVResourceImageRecord::Read(QVImportResourceStream& record, bool withHotSpots) {
  const int32_t countField = withHotSpots ? kFieldCursorCount : kFieldPieceCount;
  QVResourceImageRecord read;
  read.m_base.imageID = record.ReadID(kFieldImage);
  record.ReadRect(kFieldRect, read.m_base.rect);
  if (withHotSpots) record.ReadPoint(kFieldHotSpot, read.m_base.hotSpot);
  const int32_t count = std::min(record.ReadInt32(countField), kMaxVariants);
  QVImportResourceStream list(countField + 1, record);
  for (int32_t position = 1; position <= count; ++position) {
    QVImportResourceStream entry(position, list);
    SSource variant;
    variant.imageID = entry.ReadID(kFieldImage);
    entry.ReadRect(kFieldRect, variant.rect);
    if (withHotSpots) entry.ReadPoint(kFieldHotSpot, variant.hotSpot);
    read.m_variants.push_back(variant);
  }
  return read;
}

// A variant replaces the current choice only when it is strictly better: it reaches the
// target where the choice does not, or it is narrower than a choice wider than needed.
int32_t QVResourceImageRecord::ChooseSource(int32_t targetWidth) const {
  int32_t chosen = -1;
  int32_t width = WidthOf(m_base.rect);
  for (size_t i = 0; i < m_variants.size(); ++i) {
    const int32_t u = WidthOf(m_variants[i].rect);
    if ((width < targetWidth && u >= targetWidth) || (targetWidth < width && targetWidth <= u && u < width)) {
      chosen = static_cast<int32_t>(i);
      width = u;
    }
  }
  return chosen;
}

QVResourceImageRecord::SBuilt QVResourceImageRecord::Build(const ImageLoader& load,
                                                           const LengthScaler& scaleX,
                                                           const LengthScaler& scaleY) const {
  std::shared_ptr<QVVOffscreen> baseImage = load(m_base.imageID);
  const int32_t w = WidthOf(m_base.rect);
  const int32_t h = HeightOf(m_base.rect);
  const int32_t sw = scaleX(w);
  const int32_t sh = scaleY(h);
  if (sw == w && sh == h) return SBuilt{baseImage, m_base.rect, m_base.hotSpot};

  // The new image's size comes from the base rectangle: one reaching outside its image is
  // damaged data, and could ask for an image of any size.
  if (!baseImage || !Lies(m_base.rect, baseImage->GetBounds())) ThrowQVException(2);
  const int32_t chosen = ChooseSource(sw);
  const SSource& source = chosen < 0 ? m_base : m_variants[static_cast<size_t>(chosen)];
  std::shared_ptr<QVVOffscreen> sourceImage = chosen < 0 ? baseImage : load(source.imageID);
  if (!sourceImage || sw <= 0 || sh <= 0) ThrowQVException(2);
  auto scaled = QVVOffscreen::CreateShared();
  scaled->Create(static_cast<uint32_t>(sw), static_cast<uint32_t>(sh), sourceImage->GetChannelBytes(),
                 sourceImage->GetPixelFormat());
  const SRect target{0, 0, sw, sh};
  // What lies outside the image is cut off, as a piece at the base scale cuts it; an area
  // left empty is refused by the copy.
  SRect area = source.rect;
  area.Intersect(sourceImage->GetBounds());
  // Only the area is read: pictures of a sheet lie side by side, and interpolation must
  // not pull in the neighbours' edges.
  if (ScaleOffscreenIsolated(scaled, target, sourceImage, area, kResampleAutomatic) == 0) ThrowQVException(2);
  return SBuilt{scaled, target, ScaledHotSpot(chosen, area, target, scaleX, scaleY)};
}

// The base is drawn at the display scale, so its hot spot scales as every layout length
// does. A variant is drawn from its own size to the target, so its own hot spot follows
// that ratio: a variant already of the target size keeps the point it names.
SPoint QVResourceImageRecord::ScaledHotSpot(int32_t chosen, const SRect& area, const SRect& target,
                                            const LengthScaler& scaleX, const LengthScaler& scaleY) const {
  if (chosen < 0) {
    return SPoint{scaleX(Saturate(int64_t{m_base.hotSpot.x} - m_base.rect.left)),
                  scaleY(Saturate(int64_t{m_base.hotSpot.y} - m_base.rect.top))};
  }
  const SPoint hotSpot = m_variants[static_cast<size_t>(chosen)].hotSpot;
  return SPoint{ScaleProportionally(int64_t{hotSpot.x} - area.left, target.GetWidth(), area.GetWidth()),
                ScaleProportionally(int64_t{hotSpot.y} - area.top, target.GetHeight(), area.GetHeight())};
}

}  // namespace Quivane
