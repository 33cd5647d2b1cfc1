#pragma once

#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

// Copies `rect` of the source into the output (same layout) with its stair-step edges
// smoothed: runs of close pixels are found along every row and then every column, and the
// pixels along each step between a run and the run beside it on the neighbouring line are
// blended with the pixel across the step, with weights rising linearly along the step. With
// `keepSourceAlpha` the output keeps the source's alpha. Single-channel, gray and colour
// images with 1-, 2- or 4-byte channels.
void SmoothFillEdges(QVVOffscreen& output, QVVOffscreen& source, SRect rect, bool keepSourceAlpha);

}  // namespace Quivane
