#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

// What a tool asks the brush cursor to show. A tool without an outline passes no shape
// reference, size 0, aspect 1 and angle 0 with its flags.
struct SCursorShape {
  // Flags.
  static constexpr uint32_t kSizeInViewPixels = 0x1;     // else scaled by the view's display scale
  static constexpr uint32_t kAspectScalesHeight = 0x20;  // else it scales the width
  static constexpr uint32_t kShowOutsideView = 0x100;
  static constexpr uint32_t kOutline = 0x10000;
  static constexpr uint32_t kCentreDot = 0x20000;
  static constexpr uint32_t kCross = 0x40000;
  static constexpr uint32_t kCrossOnTinyOutline = 0x100000;  // an outline of at most 5 x 5 pixels
  static constexpr uint32_t kDotsOnTinyOutline = 0x200000;   // only without kCrossOnTinyOutline

  // The tool's brush shape; only compared, to notice a new shape.
  std::shared_ptr<const void> shapeReference;
  // The outline's first half-axis.
  double size = 0.0;
  // Second half-axis over the first.
  double aspect = 1.0;
  double angle = 0.0;  // degrees
  uint32_t flags = 0;
};

}  // namespace Quivane
