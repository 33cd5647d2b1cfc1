#pragma once

#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

// What a renderer needs of a layer: the mip-map it renders from, bringing a level of it up
// to date, and (on a canvas's root layer) the registry of mip-maps that follow its pixels.
// The layer holds its dependents weakly and marks their blocks dirty wherever its pixels
// change.
class QVRenderLayer {
 public:
  virtual ~QVRenderLayer() = default;
  virtual QVMipmap::Pointer GetRenderMipmap() const = 0;
  // Brings the render mip-map's level for a zoom in percent up to date over a rectangle of
  // that level; the layer allows for its own offset.
  virtual void UpdateRenderMipmap(const SRect& levelRect, double zoomPercent) = 0;
  virtual void AddDependentMipmap(const QVMipmap::Pointer& mipmap) = 0;
  // Removes the entries whose mip-map is this one.
  virtual void RemoveDependentMipmap(const QVMipmap* mipmap) = 0;
  // Removes the entries whose mip-map no longer exists.
  virtual void PruneDependentMipmaps() = 0;
};

}  // namespace Quivane
