#pragma once

namespace Quivane {

// A width and a height measured to fractions of a pixel.
struct SSizeF {
  float width = 0.0f;
  float height = 0.0f;

  bool operator==(const SSizeF&) const = default;
};

}  // namespace Quivane
