#pragma once

#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

// What a renderer needs of a canvas's root layer: the mip-map it renders from, and the
// registry of mip-maps that follow its pixels. The layer holds its dependents weakly and
// marks their blocks dirty wherever its pixels change.
class QVRenderLayer {
 public:
  virtual ~QVRenderLayer() = default;
  virtual QVMipmap::Pointer GetRenderMipmap() const = 0;
  virtual void AddDependentMipmap(const QVMipmap::Pointer& mipmap) = 0;
  // Removes the entries whose mip-map is this one.
  virtual void RemoveDependentMipmap(const QVMipmap* mipmap) = 0;
  // Removes the entries whose mip-map no longer exists.
  virtual void PruneDependentMipmaps() = 0;
};

}  // namespace Quivane
