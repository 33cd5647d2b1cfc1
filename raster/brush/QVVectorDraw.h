#pragma once

namespace Quivane {

// An engine that renders vector objects.
class QVVectorDraw {
 public:
  virtual ~QVVectorDraw() = default;
};

}  // namespace Quivane
