#include "raster/fill/FindSurroundingColor.h"

#include <map>
#include <tuple>

#include "raster/OffscreenSample.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

void FindSurroundingColor(QVVOffscreen& reference, const QVBitmap1Bit& region, SPoint origin,
                          const SRect& rect, uint32_t& red, uint32_t& green, uint32_t& blue) {
  const int32_t format = reference.GetPixelFormat();
  if ((format & 0x30) == 0) return;
  QVVOffscreenAccessor read(&reference);
  if (read.BeginRect(0, rect) == 0) return;
  const int32_t n = reference.GetChannelBytes();
  const int32_t w = region.GetWidth(), h = region.GetHeight();
  const auto in = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && region.Get(x, y);
  };
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int32_t> counts;
  QVVBlockGetter getter(&reference, rect, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (read.MoveTo(part.left, part.top) == 0 || read.GetAlpha() == nullptr) continue;
    for (int32_t y = part.top; y < part.bottom; ++y) {
      for (int32_t x = part.left; x < part.right; ++x) {
        const int32_t mx = x - origin.x, my = y - origin.y;
        if (mx < 0 || my < 0 || mx >= w || my >= h || region.Get(mx, my)) continue;
        if (!in(mx - 1, my) && !in(mx + 1, my) && !in(mx, my - 1) && !in(mx, my + 1)) continue;
        if (read.MoveTo(x, y) == 0 || read.GetPixel() == nullptr) continue;
        const uint8_t* c = read.GetPixel();
        if ((format & 0x20) != 0) {
          ++counts[{LoadSample(c + 2 * n, n), LoadSample(c + n, n), LoadSample(c, n)}];
        } else {
          const uint32_t gray = LoadSample(c, n);
          ++counts[{gray, gray, gray}];
        }
      }
    }
  }
  if (counts.empty()) return;
  const auto sum = [](const auto& key) {
    return static_cast<uint64_t>(std::get<0>(key)) + std::get<1>(key) + std::get<2>(key);
  };
  auto best = counts.begin();
  for (auto it = std::next(counts.begin()); it != counts.end(); ++it) {
    if (it->second > best->second || (it->second == best->second && sum(it->first) > sum(best->first)))
      best = it;
  }
  std::tie(red, green, blue) = best->first;
}

}  // namespace Quivane
