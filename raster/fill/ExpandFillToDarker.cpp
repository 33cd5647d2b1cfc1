#include "raster/fill/ExpandFillToDarker.h"

#include <algorithm>

#include "raster/OffscreenSample.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

double Luminance(const SExpansionPixel& p, int32_t channelBytes) {
  const double maximum = SampleMaximum(channelBytes);
  const double value = (0.298912 * p.red + 0.586611 * p.green + 0.114478 * p.blue) / maximum;
  return std::clamp(value, 0.0, 1.0);
}

void Include(SRect& bounds, int32_t x, int32_t y) {
  if (bounds.IsEmpty()) {
    bounds = {x, y, x + 1, y + 1};
    return;
  }
  bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
            std::max(bounds.bottom, y + 1)};
}

}  // namespace

SExpansionPixel ReadExpansionPixel(QVVOffscreenAccessor& reference, SPoint at) {
  const int32_t n = reference.GetOffscreen()->GetChannelBytes();
  const uint32_t maximum = SampleMaximum(n);
  SExpansionPixel p{maximum, maximum, maximum, 0};
  if (reference.MoveTo(at.x, at.y) == 0 || reference.GetAlpha() == nullptr) return p;
  p.alpha = LoadSample(reference.GetAlpha(), n);
  const int32_t format = reference.GetOffscreen()->GetPixelFormat();
  const uint8_t* c = reference.GetPixel();
  if (p.alpha == 0 || (format & 0x30) == 0 || c == nullptr) return p;
  if ((format & 0x20) != 0) {
    p.red = LoadSample(c + 2 * n, n), p.green = LoadSample(c + n, n), p.blue = LoadSample(c, n);
  } else {
    p.red = p.green = p.blue = LoadSample(c, n);
  }
  return p;
}

bool BeyondPixelStops(const SExpansionPixel& beyond, const SExpansionPixel& neighbour, int32_t channelBytes) {
  return neighbour.alpha > beyond.alpha ||
         Luminance(beyond, channelBytes) > Luminance(neighbour, channelBytes);
}

bool AcceptExpansionPixel(QVVOffscreenAccessor& reference, SPoint candidate, SPoint neighbour,
                          bool lookBeyond) {
  const int32_t n = reference.GetOffscreen()->GetChannelBytes();
  const SExpansionPixel c = ReadExpansionPixel(reference, candidate);
  const SExpansionPixel b = ReadExpansionPixel(reference, neighbour);
  if (lookBeyond && c == b) {
    const SPoint beyond{2 * candidate.x - neighbour.x, 2 * candidate.y - neighbour.y};
    const SRect image = reference.GetOffscreen()->GetBounds();
    if (beyond.x < image.left || beyond.y < image.top || beyond.x >= image.right ||
        beyond.y >= image.bottom) {
      return true;
    }
    return !BeyondPixelStops(ReadExpansionPixel(reference, beyond), b, n);
  }
  return b.alpha <= c.alpha && Luminance(c, n) <= Luminance(b, n);
}

int32_t ExpandFillToDarker(QVBitmap1Bit& region, QVBitmap1Bit& work, QVVOffscreen& reference,
                           QVVOffscreen* exclusion, SPoint boxOrigin, SPoint offset, int32_t n,
                           const SRect& area, SRect& bounds, const std::shared_ptr<QVProgress>& progress) {
  SRect s = area;
  if (s.Intersect({0, 0, work.GetWidth(), work.GetHeight()}) == 0) return 1;
  s.Offset(boxOrigin.x, boxOrigin.y);
  s.right = std::min(s.right, region.GetWidth());
  if (s.IsEmpty()) return 1;
  QVVOffscreenAccessor read(&reference);
  if (read.BeginAll(0) == 0) return 1;
  std::unique_ptr<QVVOffscreenAccessor> excluded;
  if (exclusion != nullptr) {
    excluded = std::make_unique<QVVOffscreenAccessor>(exclusion);
    excluded->BeginAll(0);
  }
  const auto isExcluded = [&](SPoint p) {
    if (excluded == nullptr || excluded->MoveTo(p.x, p.y) == 0 || excluded->GetAlpha() == nullptr)
      return false;
    return LoadSample(excluded->GetAlpha(), excluded->GetChannelBytes()) != 0;
  };
  const auto inS = [&s](int32_t x, int32_t y) {
    return x >= s.left && x < s.right && y >= s.top && y < s.bottom;
  };
  for (int32_t pass = 0; pass < n; ++pass) {
    bool added = false;
    for (int32_t y = s.top; y < s.bottom; ++y) {
      for (int32_t x = s.left; x < s.right; ++x) {
        if (region.Get(x, y)) continue;
        const SPoint candidate{x - offset.x, y - offset.y};
        bool accepted = false;
        for (const SPoint d : {SPoint{-1, 0}, SPoint{1, 0}, SPoint{0, -1}, SPoint{0, 1}}) {
          const int32_t nx = x + d.x, ny = y + d.y;
          if (!inS(nx, ny) || !region.Get(nx, ny)) continue;
          if (AcceptExpansionPixel(read, candidate, {nx - offset.x, ny - offset.y}, pass > 0)) {
            accepted = true;
            break;
          }
        }
        if (!accepted || isExcluded(candidate)) continue;
        work.Set(x - boxOrigin.x, y - boxOrigin.y);
        Include(bounds, x, y);
        added = true;
      }
    }
    if (!added) break;
    if (pass + 1 < n) {
      region.CopyRect(s.left, s.top, s.GetWidth(), s.GetHeight(), work, s.left - boxOrigin.x,
                      s.top - boxOrigin.y);
    }
    if (progress != nullptr) {
      progress->Update();
      if (progress->IsStopRequested()) return 0;
    }
  }
  return 1;
}

}  // namespace Quivane
