#pragma once

#include <cstdint>

namespace Quivane {

// A run of units {start, length} inside a text or buffer. A range is empty when its
// length is 0 or less. Strings and buffers clamp every range they are given before
// touching their storage, so callers may pass ranges that overhang either end.
struct SRange {
  int32_t start = 0;
  int32_t length = 0;

  // The range between two end positions given in either order, both ends included.
  static SRange FromEnds(int32_t a, int32_t b);

  // Grows `range` so that it also covers `other`; an empty `other` changes nothing.
  static void Unite(SRange& range, const SRange& other);

  // Cuts `range` to `bounds`. Returns true when units remain; otherwise the length
  // becomes 0 and the result is false.
  static bool Clamp(SRange& range, const SRange& bounds);

  friend bool operator==(const SRange&, const SRange&) = default;
};

}  // namespace Quivane
