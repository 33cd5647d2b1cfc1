#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVVectorObject;
class QVVOffscreen;

// A drawing routine that a caller runs over the objects of a list, one object a call (the
// frame borders of comic-frame folders are drawn this way). `source` is shared by all the
// calls of one pass; `result` arrives empty for every object and is the drawer's to fill.
class QVVectorObjectDrawer {
 public:
  virtual ~QVVectorObjectDrawer() = default;

  virtual void DrawObject(const QVVectorObject& object, const std::shared_ptr<QVVOffscreen>& source,
                          std::shared_ptr<QVVOffscreen>& result, int32_t level, const SRect& area,
                          int32_t mode) = 0;
  // The same object drawn in one colour, the one the object shows as its own.
  virtual void DrawObjectInColour(const QVVectorObject& object, const QVRGBColor& colour,
                                  const std::shared_ptr<QVVOffscreen>& source,
                                  std::shared_ptr<QVVOffscreen>& result, int32_t level, const SRect& area,
                                  int32_t mode) = 0;
};

}  // namespace Quivane
