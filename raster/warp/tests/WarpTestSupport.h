#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

// Writes alpha then colour samples (blue, green, red) of one pixel.
inline void PutPixel(QVVOffscreen& offscreen, int32_t x, int32_t y, std::vector<uint32_t> samples) {
  QVVOffscreenAccessor writer(&offscreen);
  ASSERT_EQ(writer.BeginRect(1, {x, y, x + 1, y + 1}), 1);
  ASSERT_EQ(writer.MoveTo(x, y), 1);
  samples.resize(4, 0);
  writer.SetPixel(samples[0], samples[1], samples[2], samples[3]);
}

// Alpha then the colour samples of one pixel; empty where the offscreen has none.
inline std::vector<uint32_t> GetPixel(QVVOffscreen& offscreen, int32_t x, int32_t y, int32_t colorChannels) {
  QVVOffscreenAccessor reader(&offscreen);
  EXPECT_EQ(reader.BeginRect(0, {x, y, x + 1, y + 1}), 1);
  if (reader.MoveTo(x, y) == 0 || reader.GetAlpha() == nullptr) return {};
  const int32_t bytes = reader.GetChannelBytes();
  auto sample = [bytes](const uint8_t* p) {
    return bytes == 2 ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0]);
  };
  std::vector<uint32_t> out{sample(reader.GetAlpha())};
  for (int32_t c = 0; c < colorChannels; ++c) out.push_back(sample(reader.GetPixel() + c * bytes));
  return out;
}

}  // namespace Quivane
