#pragma once

#include <array>
#include <cstdint>
#include <variant>

namespace Quivane {

// Indexes into a gradient mesh's vertex list: a pair spans a band, a triple a triangle.
using SMeshPair = std::array<uint32_t, 2>;
using SMeshTriple = std::array<uint32_t, 3>;
using SMeshPrimitive = std::variant<SMeshPair, SMeshTriple>;

}  // namespace Quivane
