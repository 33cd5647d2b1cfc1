#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

// Hit tests and nearest points on polygons and polylines given as n points.

// Inside exactly when the outline winds once around the point: a point that an outline
// circles twice (the middle of a star drawn as one line) is outside.
bool PointInPolygon(SPointD p, const SPointD* v, int32_t n);
// Rectangles that only touch do not overlap.
bool PolygonsOverlap(const SPointD* a, int32_t nA, const SPointD* b, int32_t nB);
// Tries only the two segments beside the polyline's nearest vertex. Returns the curve
// parameter in [0, 1] (segment index plus fraction, over n - 1) and the point in out.
double NearestPointOnPolyline(const SPointD* v, int32_t n, SPointD p, SPointD& out);
// The largest double for fewer than two points.
double DistanceToPolyline(const SPointD* v, int32_t n, SPointD p);

}  // namespace Quivane
