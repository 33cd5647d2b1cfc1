#pragma once

#include <cstdint>
#include <vector>

namespace QuivaneResourceWriter {

// Every number of a resource file is big-endian.
inline void AppendBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void StoreBigEndian32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace QuivaneResourceWriter
