#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Quivane {

// Values handed through to the tone drawing unchanged. Owned by the caller of the render.
struct SToneExtra {
  std::array<int32_t, 3> header{1, 0, 0};
  std::vector<std::array<int32_t, 4>> entries;
};

}  // namespace Quivane
