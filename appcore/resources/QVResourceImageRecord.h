#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVImportResourceStream;
class QVVOffscreen;

// What a piece or cursor record of a resource file names: a rectangle of an image at the
// base display scale, a hot spot for cursors, and up to eight variants, the same picture
// drawn at other sizes. Build turns it into the image a piece or cursor shows at the
// display's scale.
class QVResourceImageRecord {
 public:
  static constexpr int32_t kMaxVariants = 8;

  struct SSource {
    uint32_t imageID = 0;
    SRect rect;
    SPoint hotSpot;  // in the coordinates of the source's image
  };
  // The image, the rectangle to show of it and the hot spot in its coordinates.
  struct SBuilt {
    std::shared_ptr<QVVOffscreen> image;
    SRect rect;
    SPoint hotSpot;
  };
  using ImageLoader = std::function<std::shared_ptr<QVVOffscreen>(uint32_t)>;
  using LengthScaler = std::function<int32_t(int32_t)>;

  // The fields of a "QVPiece" record: image id, rectangle, variant count, variant list.
  static QVResourceImageRecord ReadPiece(QVImportResourceStream& record);
  // The fields of a "QVCursor" record: the same with a hot spot after the rectangle, and
  // one in every variant.
  static QVResourceImageRecord ReadCursor(QVImportResourceStream& record);

  // Index of the variant to resample for a target width, -1 for the base: the narrowest
  // of the base and the variants that is at least the target width, ties going to the
  // base and then to the earlier variant; the base when none is wide enough. Heights do
  // not take part.
  int32_t ChooseSource(int32_t targetWidth) const;

  // Loads the base image. When the scalers leave the base rectangle's size as it is, that
  // is the result; otherwise the chosen source's rectangle, cut to its image, is resampled
  // into a new image of the scaled size, and the hot spot follows the picture into it. The loader's failures
  // pass through; a resampling that fails raises QVException 2.
  SBuilt Build(const ImageLoader& load, const LengthScaler& scaleX, const LengthScaler& scaleY) const;

  const SSource& GetBase() const { return m_base; }
  const std::vector<SSource>& GetVariants() const { return m_variants; }

 private:
  static QVResourceImageRecord Read(QVImportResourceStream& record, bool withHotSpots);
  // `area` is the part of the chosen source that was resampled into `target`.
  SPoint ScaledHotSpot(int32_t chosen, const SRect& area, const SRect& target, const LengthScaler& scaleX,
                       const LengthScaler& scaleY) const;

  SSource m_base;
  std::vector<SSource> m_variants;
};

}  // namespace Quivane
