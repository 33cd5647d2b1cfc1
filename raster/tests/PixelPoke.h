#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "raster/QVVOffscreen.h"

namespace Quivane {

// Writes one pixel straight into block memory (alpha, then image samples in plane order),
// independently of the accessors the routines under test use.
inline void PokePixel(QVVOffscreen& image, int32_t x, int32_t y, uint32_t alpha,
                      std::initializer_list<uint32_t> samples) {
  const SBlockLayout l = image.GetBlockData();
  const int32_t index = image.GetBlockIndex(x, y);
  uint8_t* bytes = image.LockBlock(index, true, nullptr);
  const auto store = [&](size_t offset, uint32_t value) {
    if (l.ChannelBytes == 1) {
      bytes[offset] = static_cast<uint8_t>(value);
    } else if (l.ChannelBytes == 2) {
      const auto narrow = static_cast<uint16_t>(value);
      std::memcpy(bytes + offset, &narrow, 2);
    } else {
      std::memcpy(bytes + offset, &value, 4);
    }
  };
  const size_t lx = static_cast<size_t>(x & (l.HorizontalBlockWide - 1));
  const size_t ly = static_cast<size_t>(y & (l.VerticalBlockWide - 1));
  store(ly * l.OffsetAlphaRowBytes + lx * l.OffsetAlphaPixelBytes, alpha);
  size_t k = 0;
  for (const uint32_t sample : samples) {
    store(l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes + lx * l.OffsetImagePixelBytes +
              k * l.ChannelBytes,
          sample);
    ++k;
  }
  image.UnlockBlock(index, true);
}

}  // namespace Quivane
