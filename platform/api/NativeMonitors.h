#pragma once

#include <vector>

#include "appcore/SRect.h"
#include "platform/api/QVWindowBackEnd.h"

namespace Quivane::Legacy {

// The screens as the back end sees them now, the primary one first; empty without windowing.
void EnumerateMonitors(std::vector<SMonitor>& monitors);
// The screen a rectangle overlaps most, else the one nearest to its centre; the primary
// screen for an empty rectangle. A zero record without windowing.
SMonitor NearestMonitor(const SRect& rect);

}  // namespace Quivane::Legacy
