#pragma once

#include <memory>

#include "raster/mipmap/QVLayerColorConversion.h"

namespace Quivane {

// A layer's colour parameter as mip-map updates read it: it makes the conversion its
// colours are shown through (none: the colours are shown as stored).
class QVLayerColorParameter {
 public:
  virtual ~QVLayerColorParameter() = default;
  virtual std::unique_ptr<QVLayerColorConversion> MakeColorConversion() const = 0;
};

}  // namespace Quivane
