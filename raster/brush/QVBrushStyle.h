#pragma once

namespace Quivane {

// One brush style of vector strokes.
class QVBrushStyle {
 public:
  virtual ~QVBrushStyle() = default;
};

}  // namespace Quivane
