#pragma once

#include <optional>
#include <vector>

#include "appcore/SRect.h"

namespace Quivane::Legacy {

// An owned region of the window layer: disjoint rectangles, or no region at all. The layer
// clips presentation with it, so it never needs more than subtraction.
class QVRgn {
 public:
  QVRgn() = default;
  explicit QVRgn(const SRect& rect);
  QVRgn(const QVRgn&) = delete;
  QVRgn& operator=(const QVRgn&) = delete;
  virtual ~QVRgn() = default;

  // Removes a rectangle; an empty one, or a missing region, changes nothing.
  void Subtract(const SRect& rect);
  bool IsNull() const { return !m_rects.has_value(); }
  // The disjoint rectangles covering the region; none for a missing one.
  const std::vector<SRect>& GetRects() const;

 private:
  std::optional<std::vector<SRect>> m_rects;
};

}  // namespace Quivane::Legacy
