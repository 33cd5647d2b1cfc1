#include "foundation/DitherThreshold.h"

#include <array>

namespace Quivane {

namespace {

constexpr int kSize = 16;

// Each doubling of the recursive Bayer matrix places 4M, 4M + 2, 4M + 3 and 4M + 1 in
// the top-left, top-right, bottom-left and bottom-right quarters.
constexpr std::array<uint8_t, kSize * kSize> BuildTable() {
  std::array<uint8_t, kSize * kSize> table{};
  constexpr int kQuarterOffset[2][2] = {{0, 2}, {3, 1}};
  for (int n = 1; n < kSize; n *= 2) {
    std::array<uint8_t, kSize * kSize> next{};
    for (int y = 0; y < 2 * n; ++y) {
      for (int x = 0; x < 2 * n; ++x) {
        next[y * kSize + x] =
            static_cast<uint8_t>(4 * table[(y % n) * kSize + (x % n)] + kQuarterOffset[y / n][x / n]);
      }
    }
    table = next;
  }
  return table;
}

constexpr std::array<uint8_t, kSize* kSize> kThresholds = BuildTable();

}  // namespace

uint8_t GetDitherThreshold(int32_t x, int32_t y) {
  // Masking keeps negative coordinates inside the table.
  return kThresholds[(y & (kSize - 1)) * kSize + (x & (kSize - 1))];
}

}  // namespace Quivane
