#pragma once

#include <cstdint>

namespace Quivane {

// A zero-terminated copy of `count` bytes, kept until the program ends: for names that
// identifiers hold by pointer. A null text with count 0 gives an empty text.
const char* KeepText(const char* bytes, int32_t count);

}  // namespace Quivane
