#pragma once

#include <memory>

#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

class QVColorManagement;
class QVRenderCanvas;

// What a renderer needs of the document object a view shows: its canvas (empty when it has
// none), its own mip-map (drawn when there is no canvas; empty for targets without one),
// its render mip-map (handed to the layer renderer) and its colour settings, the profiles
// the display translation reads.
class QVRenderDocument {
 public:
  virtual ~QVRenderDocument() = default;
  virtual std::shared_ptr<QVRenderCanvas> GetCanvas() const = 0;
  virtual QVMipmap::Pointer GetOwnMipmap() const = 0;
  virtual QVMipmap::Pointer GetRenderMipmap() const = 0;
  virtual std::shared_ptr<QVColorManagement> GetColorSettings() const = 0;
};

}  // namespace Quivane
