#include "raster/warp/SampleBilinear.h"

#include <cassert>

#include "raster/QVVOffscreenAccessor.h"
#include "raster/warp/MapEdgeMode.h"

namespace Quivane {

namespace {

constexpr int32_t kMaxColorChannels = 4;

template <typename T>
void Sample(T* alpha, T* color, QVVOffscreenAccessor& accessor, const SRect& sourceRect, int32_t x, int32_t y,
            int32_t fx, int32_t fy, int32_t colorChannels, uint32_t fill, int32_t edgeMode) {
  assert(colorChannels >= 0 && colorChannels <= kMaxColorChannels);
  const T fillAlpha = static_cast<T>(fill);
  const bool readOutside = (fill & 0xFF) != 0;
  const int64_t weights[4] = {int64_t{256 - fx} * (256 - fy), int64_t{fx} * (256 - fy),
                              int64_t{256 - fx} * fy, int64_t{fx} * fy};
  int64_t alphaSum = 0;
  int64_t colorSum[kMaxColorChannels] = {};
  int64_t colorWeight = 0;
  bool anyRead = false;
  for (int i = 0; i < 4; ++i) {
    int32_t px = x + (i & 1);
    int32_t py = y + (i >> 1);
    const bool outside =
        px < sourceRect.left || px >= sourceRect.right || py < sourceRect.top || py >= sourceRect.bottom;
    if (outside && !readOutside) {
      if (edgeMode == 0) continue;
      MapEdgeMode(edgeMode, sourceRect, px, py);
    }
    if (accessor.MoveTo(px, py) == 0 || accessor.GetAlpha() == nullptr) {
      alphaSum += weights[i] * fillAlpha;
      continue;
    }
    anyRead = true;
    const T a = *reinterpret_cast<const T*>(accessor.GetAlpha());
    alphaSum += weights[i] * a;
    const auto* c = reinterpret_cast<const T*>(accessor.GetPixel());
    // A one-channel source has no colour: its alpha alone decides.
    if (a == 0 || (colorChannels > 0 && c == nullptr)) continue;
    for (int32_t k = 0; k < colorChannels; ++k) colorSum[k] += weights[i] * c[k];
    colorWeight += weights[i];
  }
  *alpha = static_cast<T>(alphaSum >> 16);
  if (colorWeight == 0) {
    *alpha = anyRead ? T{0} : fillAlpha;
    for (int32_t k = 0; k < colorChannels; ++k) color[k] = static_cast<T>(~T{0});
    return;
  }
  for (int32_t k = 0; k < colorChannels; ++k) color[k] = static_cast<T>(colorSum[k] / colorWeight);
}

}  // namespace

void SampleBilinear8(uint8_t* alpha, uint8_t* color, QVVOffscreenAccessor& accessor, const SRect& sourceRect,
                     int32_t x, int32_t y, int32_t fx, int32_t fy, int32_t colorChannels, uint32_t fill,
                     int32_t edgeMode) {
  Sample<uint8_t>(alpha, color, accessor, sourceRect, x, y, fx, fy, colorChannels, fill, edgeMode);
}

void SampleBilinear16(uint16_t* alpha, uint16_t* color, QVVOffscreenAccessor& accessor,
                      const SRect& sourceRect, int32_t x, int32_t y, int32_t fx, int32_t fy,
                      int32_t colorChannels, uint32_t fill, int32_t edgeMode) {
  Sample<uint16_t>(alpha, color, accessor, sourceRect, x, y, fx, fy, colorChannels, fill, edgeMode);
}

}  // namespace Quivane
