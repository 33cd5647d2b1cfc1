#include "platform/api/NativeMonitors.h"

#include <cstdlib>
#include <limits>

#include "platform/posix/NativeWindowState.h"

namespace Quivane::Legacy {

namespace {

int64_t Overlap(SRect a, const SRect& b) {
  if (!a.Intersect(b)) return 0;
  return static_cast<int64_t>(a.GetWidth()) * a.GetHeight();
}

// How far a point lies outside a rectangle, along both axes together.
int64_t Distance(const SRect& r, int32_t x, int32_t y) {
  int64_t dx = x < r.left ? r.left - x : x >= r.right ? x - r.right + 1 : 0;
  int64_t dy = y < r.top ? r.top - y : y >= r.bottom ? y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

}  // namespace

void EnumerateMonitors(std::vector<SMonitor>& monitors) {
  QVWindowBackEnd* backEnd = WindowingState().backEnd;
  monitors = backEnd ? backEnd->GetMonitors() : std::vector<SMonitor>{};
}

SMonitor NearestMonitor(const SRect& rect) {
  std::vector<SMonitor> monitors;
  EnumerateMonitors(monitors);
  if (monitors.empty()) return {};
  if (rect.IsEmpty()) return monitors.front();
  const SMonitor* best = &monitors.front();
  int64_t bestOverlap = 0;
  for (const SMonitor& monitor : monitors) {
    int64_t overlap = Overlap(monitor.frame, rect);
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = &monitor;
    }
  }
  if (bestOverlap > 0) return *best;
  SPoint centre = rect.GetCenter();
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const SMonitor& monitor : monitors) {
    int64_t distance = Distance(monitor.frame, centre.x, centre.y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &monitor;
    }
  }
  return *best;
}

}  // namespace Quivane::Legacy
