#pragma once

#include <memory>

#include "appcore/SRect.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

class QVBlockRender;
class QVColorTranslator;
class QVRenderCanvas;

// A renderer's door into the document's layer composition: it remembers the target's own
// render mip-map (weakly) and has the canvas compose dirty blocks of a level.
class QVLayerRender {
 public:
  void SetOwnMipmap(std::weak_ptr<QVMipmap> mipmap) { m_ownMipmap = std::move(mipmap); }
  const std::weak_ptr<QVMipmap>& GetOwnMipmap() const { return m_ownMipmap; }

  // Composes the canvas's visible layers into `block` of the composite's (else the render
  // mip-map's) level for `zoomPercent`, translated when a translation is given, and marks
  // the block clean.
  void ComposeBlock(QVRenderCanvas& canvas, const SRect& block, QVBlockRender& renderer, double zoomPercent,
                    QVColorTranslator* translation, const QVMipmap::Pointer& composite) const;

 private:
  std::weak_ptr<QVMipmap> m_ownMipmap;
};

}  // namespace Quivane
