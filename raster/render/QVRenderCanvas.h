#pragma once

#include <memory>

#include "appcore/SRect.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

class QVBlockRender;
class QVColorTranslator;
class QVRenderLayer;

// What a renderer needs of the canvas a view shows: its root layer, and the composition of
// its visible layers into one block of a mip-map level.
class QVRenderCanvas {
 public:
  virtual ~QVRenderCanvas() = default;
  virtual std::shared_ptr<QVRenderLayer> GetRootLayer() const = 0;
  // Composes the visible layers into `block` (level coordinates, inside one block) of the
  // composite's level for `zoomPercent`, or of the root layer's render mip-map's level when
  // there is no composite, through `renderer`; applies the translation when given and marks
  // the block clean. `ownMipmap` is the target's own render mip-map, possibly empty.
  virtual void ComposeBlock(const SRect& block, QVBlockRender& renderer, double zoomPercent,
                            QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                            const QVMipmap::Pointer& ownMipmap) = 0;
};

}  // namespace Quivane
