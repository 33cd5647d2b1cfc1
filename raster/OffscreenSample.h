#pragma once

#include <cstdint>
#include <cstring>

namespace Quivane {

// Samples of 1, 2 or 4 bytes as the offscreen planes hold them, and their 32-bit
// full-scale form (bits repeated downwards, as QVChannel stores values).
inline uint32_t LoadSample(const uint8_t* at, int32_t bytes) {
  if (bytes == 1) return *at;
  if (bytes == 2) {
    uint16_t narrow;
    std::memcpy(&narrow, at, 2);
    return narrow;
  }
  uint32_t wide;
  std::memcpy(&wide, at, 4);
  return wide;
}

inline void StoreSample(uint8_t* at, uint32_t value, int32_t bytes) {
  if (bytes == 1) {
    *at = static_cast<uint8_t>(value);
  } else if (bytes == 2) {
    const auto narrow = static_cast<uint16_t>(value);
    std::memcpy(at, &narrow, 2);
  } else {
    std::memcpy(at, &value, 4);
  }
}

inline uint32_t SampleMaximum(int32_t bytes) {
  return bytes == 1 ? 0xFFu : bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

inline uint32_t ToFullScale(uint32_t value, int32_t bytes) {
  if (bytes == 1) return value * 0x01010101u;
  if (bytes == 2) return value * 0x00010001u;
  return value;
}

inline uint32_t FromFullScale(uint32_t value, int32_t bytes) {
  return bytes >= 4 ? value : value >> (32 - 8 * bytes);
}

}  // namespace Quivane
