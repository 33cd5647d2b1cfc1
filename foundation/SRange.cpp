#include "foundation/SRange.h"

#include <algorithm>

namespace Quivane {

// Ends are computed in 64 bits so that ranges near the limits of int32 cannot overflow.

SRange SRange::FromEnds(int32_t a, int32_t b) {
  const int64_t lo = std::min(a, b);
  const int64_t hi = std::max(a, b);
  return SRange{static_cast<int32_t>(lo), static_cast<int32_t>(std::min<int64_t>(hi - lo + 1, INT32_MAX))};
}

void SRange::Unite(SRange& range, const SRange& other) {
  if (other.length <= 0) return;
  if (range.length <= 0) {
    range = other;
    return;
  }
  int64_t start = range.start;
  int64_t end = static_cast<int64_t>(range.start) + range.length;
  const int64_t otherEnd = static_cast<int64_t>(other.start) + other.length;
  if (other.start < start) start = other.start;
  if (otherEnd > end) end = otherEnd;
  range.start = static_cast<int32_t>(start);
  range.length = static_cast<int32_t>(std::min<int64_t>(end - start, INT32_MAX));
}

bool SRange::Clamp(SRange& range, const SRange& bounds) {
  int64_t start = range.start;
  int64_t length = range.length;
  if (start < bounds.start) {
    length -= bounds.start - start;
    start = bounds.start;
  }
  const int64_t boundsEnd = static_cast<int64_t>(bounds.start) + bounds.length;
  if (start + length > boundsEnd) length = boundsEnd - start;
  if (length <= 0) {
    range.start = static_cast<int32_t>(start);
    range.length = 0;
    return false;
  }
  range.start = static_cast<int32_t>(start);
  range.length = static_cast<int32_t>(length);
  return true;
}

}  // namespace Quivane
