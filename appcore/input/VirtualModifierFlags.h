#pragma once

#include <cstdint>

namespace Quivane {

// The modifier bits that on-screen modifier buttons hold down for pen and mouse input. No
// such buttons exist yet, so nothing is held.
inline uint32_t GetVirtualModifierFlags() { return 0; }

}  // namespace Quivane
