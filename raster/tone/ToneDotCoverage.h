#pragma once

#include <cstdint>
#include <vector>

#include "raster/tone/ToneDotProfile.h"
#include "raster/tone/ToneTile.h"

namespace Quivane {

// Coverage builders: out gets 0 (ink) or 255 per tile pixel, the dot grown by a bisection
// search until it inks round(inside pixels x density) of them. density is 0 to 1, size the
// cell size in tile pixels. False when memory runs out.
bool BuildDotRound(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                   const QVToneCell& cell);
bool BuildDotSquare(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                    const QVToneCell& cell);
bool BuildDotDiamond(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                     const QVToneCell& cell);
bool BuildDotLine(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                  const QVToneCell& cell, int32_t angle);
// (sine, cosine): the rotation pair of the cell.
bool BuildDotEllipse(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                     const QVToneCell& cell, double sine, double cosine);
// Every tile pixel takes part; the neighbouring dots fill the corners at high densities.
bool BuildDotProfile(const SDotProfile& profile, double density, double size, std::vector<uint8_t>& out,
                     const QVToneCell& cell, int32_t toneAngle);

// The band of a line screen: along the cell's first edge when the angle's remainder by 180
// is below 90, else along the second.
bool LineBandUsesFirstEdge(int32_t angle);

}  // namespace Quivane
