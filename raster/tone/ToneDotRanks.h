#pragma once

#include <cstdint>
#include <vector>

#include "raster/tone/ToneDotProfile.h"
#include "raster/tone/ToneTile.h"

namespace Quivane {

// Rank builders: ranks gets per tile pixel the level (0 to 4096) from which it is inked, 4097
// where no level reaches it. counts[i] (4097 entries) is the number of pixels inked at level i.
// False when memory runs out.
bool RankDotRound(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                  const std::vector<int32_t>& counts);
bool RankDotSquare(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                   const std::vector<int32_t>& counts);
bool RankDotDiamond(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                    const std::vector<int32_t>& counts);
bool RankDotLine(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                 const std::vector<int32_t>& counts, int32_t angle);
bool RankDotEllipse(const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks, const QVToneCell& cell,
                    const std::vector<int32_t>& counts, double sine, double cosine);
bool RankDotProfile(const SDotProfile& profile, const std::vector<uint8_t>& mask, std::vector<int32_t>& ranks,
                    const QVToneCell& cell, const std::vector<int32_t>& counts);

constexpr int32_t kRankNever = 4097;

}  // namespace Quivane
