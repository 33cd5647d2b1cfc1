#pragma once

// A painted-looking layer for the file and transfer benchmarks: smooth colour ramps with a
// little texture and varying alpha.
#include <cstddef>
#include <cstdint>

#include "raster/QVVOffscreen.h"

namespace PaintedLayer {

// Channel k (0 red, 1 green, 2 blue) and the alpha of the pixel at (x, y).
inline uint8_t Sample(uint32_t x, uint32_t y, int k) {
  return static_cast<uint8_t>((x * (k + 1) + y * (3 - k)) / 24 + ((x ^ y) & 3));
}
inline uint8_t Alpha(uint32_t x, uint32_t y) { return static_cast<uint8_t>(128 + ((x + 2 * y) / 64) % 128); }

// A side x side one-byte colour layer of those pixels.
inline Quivane::QVVOffscreen::Pointer Make(uint32_t side) {
  using namespace Quivane;
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(side, side, 1);
  const SBlockLayout layout = image->GetBlockData();
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    const SRect r = image->GetBlockRect(i);
    uint8_t* block = image->LockBlock(i, true, nullptr);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        const size_t lx = static_cast<size_t>(x - r.left);
        const size_t ly = static_cast<size_t>(y - r.top);
        block[ly * layout.OffsetAlphaRowBytes + lx] = Alpha(x, y);
        uint8_t* p = block + layout.OffsetImageBlockBytes + ly * layout.OffsetImageRowBytes + lx * 4;
        p[0] = Sample(x, y, 2);
        p[1] = Sample(x, y, 1);
        p[2] = Sample(x, y, 0);
        p[3] = 0;
      }
    image->UnlockBlock(i, true);
  }
  return image;
}

}  // namespace PaintedLayer
