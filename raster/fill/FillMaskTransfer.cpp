#include "raster/fill/FillMaskTransfer.h"

#include <algorithm>

#include "raster/OffscreenSample.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

// The colour of the pixel under the accessor: channels 2, 1, 0 of a colour image, the gray
// value three times for a gray one, zero for a single channel.
void ReadColour(const QVVOffscreenAccessor& at, uint32_t& red, uint32_t& green, uint32_t& blue) {
  const int32_t format = at.GetOffscreen()->GetPixelFormat();
  const int32_t n = at.GetChannelBytes();
  const uint8_t* c = at.GetPixel();
  red = green = blue = 0;
  if (c == nullptr) return;
  if ((format & 0x20) != 0) {
    red = LoadSample(c + 2 * n, n), green = LoadSample(c + n, n), blue = LoadSample(c, n);
  } else if ((format & 0x10) != 0) {
    red = green = blue = LoadSample(c, n);
  }
}

uint32_t Difference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Sets full alpha on every pixel of the image under a set mask bit (the mask sits at origin), and
// hands each such pixel to paint with the image's bytes a channel for anything more it writes.
template <typename Paint>
void ForEachMaskedPixel(QVVOffscreen& image, const QVBitmap1Bit& mask, const SRect& rect, SPoint origin,
                        Paint paint) {
  SRect area = rect;
  area.Offset(origin.x, origin.y);
  if (area.Intersect(image.GetBounds()) == 0) return;
  QVVOffscreenAccessor write(&image);
  if (write.BeginRect(1, area) == 0) return;
  const int32_t n = image.GetChannelBytes();
  const uint32_t maximum = SampleMaximum(n);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      if (!mask.Get(x - origin.x, y - origin.y) || write.MoveTo(x, y) == 0) continue;
      StoreSample(write.GetAlpha(), maximum, n);
      paint(write, n);
    }
  }
  write.End();
}

}  // namespace

void ApplyPlaneToMask(QVBitmap1Bit& mask, QVVOffscreen& image, const SRect& rect, SPoint origin, bool set,
                      bool testNonZero) {
  QVVOffscreenAccessor access(&image);
  if (access.BeginRect(0, rect) == 0) return;
  const int32_t n = image.GetChannelBytes();
  QVVBlockGetter getter(&image, rect, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (access.MoveTo(part.left, part.top) == 0 || access.GetAlpha() == nullptr) {
      // A block never written holds only zeros.
      if (testNonZero) continue;
      SRect bits = part;
      bits.Offset(-origin.x, -origin.y);
      if (set) {
        mask.FillRect(bits);
      } else {
        mask.ClearRect(bits);
      }
      continue;
    }
    const int32_t stride = access.GetAlphaRowBytes() / n;
    if (n == 1) {
      mask.ApplyPlane8(access.GetAlpha(), stride, part, origin, set, testNonZero);
    } else if (n == 2) {
      mask.ApplyPlane16(reinterpret_cast<const uint16_t*>(access.GetAlpha()), stride, part, origin, set,
                        testNonZero);
    } else {
      mask.ApplyPlane32(reinterpret_cast<const uint32_t*>(access.GetAlpha()), stride, part, origin, set,
                        testNonZero);
    }
  }
}

void WriteMaskCoverage(QVVOffscreen& image, const QVBitmap1Bit& mask, const SRect& rect, SPoint origin) {
  ForEachMaskedPixel(image, mask, rect, origin, [](QVVOffscreenAccessor&, int32_t) {});
}

void WriteMaskColor(QVVOffscreen& image, const QVBitmap1Bit& mask, const SRect& rect, SPoint origin,
                    uint32_t red, uint32_t green, uint32_t blue) {
  const int32_t format = image.GetPixelFormat();
  if ((format & 0x30) == 0) return;
  ForEachMaskedPixel(image, mask, rect, origin, [&](QVVOffscreenAccessor& write, int32_t n) {
    uint8_t* c = write.GetPixel();
    if ((format & 0x20) != 0) {
      StoreSample(c + 2 * n, red, n);
      StoreSample(c + n, green, n);
      StoreSample(c, blue, n);
    } else {
      StoreSample(c, red, n);
    }
  });
}

uint32_t DistanceToSeed(const QVVOffscreenAccessor& at, uint32_t alpha, const SFillSeed& seed) {
  if (alpha == 0) return seed.alpha;
  if (seed.alpha == 0) return alpha;
  uint32_t distance = Difference(alpha, seed.alpha);
  if ((at.GetOffscreen()->GetPixelFormat() & 0x30) == 0) return distance;
  uint32_t red, green, blue;
  ReadColour(at, red, green, blue);
  return std::max(
      {distance, Difference(red, seed.red), Difference(green, seed.green), Difference(blue, seed.blue)});
}

uint32_t DistanceToKind(const QVVOffscreenAccessor& at, uint32_t alpha, int32_t kind, uint32_t maximum) {
  if (alpha == 0) return kind == 1 || kind == 4 || kind == 6 || kind == 7 ? 0 : maximum;
  uint32_t red, green, blue;
  ReadColour(at, red, green, blue);
  uint32_t d = 0;
  if (kind == 1 || kind == 2) {
    d = alpha;
  } else if (kind == 3 || kind == 4) {
    d = std::max({maximum - alpha, red, green, blue});
  } else if (kind >= 5 && kind <= 8) {
    d = std::max({maximum - alpha, maximum - red, maximum - green, maximum - blue});
  }
  if (kind == 7 || kind == 8) d = std::min(d, alpha);
  return kind == 2 || kind == 4 || kind == 6 || kind == 8 ? maximum - d : d;
}

namespace {

// The partial coverage of an edge pixel at distance i, for tolerance c, clamped to 0..M.
uint32_t PartialCoverage(uint32_t i, uint32_t c, int32_t bytes, bool high) {
  if (bytes == 4) {
    const double m = 4294967295.0;
    const double factor =
        high ? (static_cast<double>(c) - i) / c : 1.0 - (static_cast<double>(i) - c) / (m - c);
    if (factor <= 0) return 0;
    if (factor >= 1) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(factor * m + 0.50000001);
  }
  const int64_t m = bytes == 1 ? 255 : 65535;
  const int64_t ii = i, cc = c;
  const int64_t value = high ? (m - ii) * m / cc : (cc - ii) * m / (m - cc) + m;
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, m));
}

}  // namespace

void WriteAntialiasedCoverage(const QVBitmap1Bit& mask, SPoint origin, QVVOffscreen& reference,
                              SPoint referenceOffset, QVVOffscreen& image, uint32_t tolerance, int32_t kind,
                              const SFillSeed& seed, SRect& rect) {
  const int32_t n = image.GetChannelBytes();
  const uint32_t maximum = SampleMaximum(n);
  const bool high = tolerance > maximum / 2;
  rect.Inflate(1, 1);
  if (rect.Intersect({0, 0, mask.GetWidth(), mask.GetHeight()}) == 0) return;
  SRect area = rect;
  area.Offset(origin.x, origin.y);
  if (area.Intersect(image.GetBounds()) == 0) return;
  QVVOffscreenAccessor write(&image);
  QVVOffscreenAccessor read(&reference);
  if (write.BeginRect(1, area) == 0 || read.BeginAll(0) == 0) return;
  const int32_t w = mask.GetWidth(), h = mask.GetHeight();
  // Beyond the mask's edge the region continues when edge pixels are graded from inside.
  const auto bit = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return high;
    return mask.Get(x, y);
  };
  const auto partial = [&](int32_t x, int32_t y) {
    const int32_t rx = x + origin.x - referenceOffset.x, ry = y + origin.y - referenceOffset.y;
    uint32_t alpha = 0;
    const bool stored = read.MoveTo(rx, ry) != 0 && read.GetAlpha() != nullptr;
    if (stored) alpha = LoadSample(read.GetAlpha(), read.GetChannelBytes());
    uint32_t distance = kind == 0
                            ? (stored ? DistanceToSeed(read, alpha, seed) : seed.alpha)
                            : (stored ? DistanceToKind(read, alpha, kind, maximum)
                                      : (kind == 1 || kind == 4 || kind == 6 || kind == 7 ? 0 : maximum));
    return PartialCoverage(distance, tolerance, n, high);
  };
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const bool r = bit(x, y);
      const int32_t neighbours = bit(x - 1, y) + bit(x + 1, y) + bit(x, y - 1) + bit(x, y + 1);
      uint32_t value;
      if (high) {
        if (!r) continue;
        value = neighbours == 4 ? maximum : partial(x, y);
      } else if (r) {
        value = maximum;
      } else {
        if (neighbours == 0) continue;
        value = partial(x, y);
      }
      if (write.MoveTo(x + origin.x, y + origin.y) == 0) continue;
      StoreSample(write.GetAlpha(), value, n);
    }
  }
  write.End();
}

}  // namespace Quivane
