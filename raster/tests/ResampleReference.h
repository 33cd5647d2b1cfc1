#pragma once

// The resampling rules worked pixel by pixel over a flat copy of the source: what the
// resampling tests check the routines against, and the benchmarks' baseline.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane::Testing {

inline int32_t StoredOf(int32_t code) { return code == 0x01 ? 0 : code == 0x11 ? 1 : 4; }
inline int32_t AveragedOf(int32_t code) { return code == 0x21 ? 3 : StoredOf(code); }
inline uint32_t FullOf(int32_t bytes) { return bytes == 1 ? 0xFFu : bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

// Every pixel of an image read straight from block memory: samples at the channel width
// (one-bit samples as 0 or 255), and whether the pixel lies on a block with memory. Pixels
// of blocks without memory read as the fill alpha with colour `unwritten`.
struct SFlatCopy {
  int32_t width;
  int32_t height;
  int32_t stored;
  uint32_t fill;
  uint32_t white;
  std::vector<uint32_t> alpha;
  std::vector<uint32_t> color;
  std::vector<uint8_t> written;

  SFlatCopy(QVVOffscreen& image, uint32_t unwritten)
      : width(static_cast<int32_t>(image.GetWidth())),
        height(static_cast<int32_t>(image.GetHeight())),
        stored(StoredOf(image.GetPixelFormat())),
        fill(image.GetFillAlpha()),
        white(FullOf(image.GetChannelBytes())),
        alpha(static_cast<size_t>(width) * height),
        color(alpha.size() * 4),
        written(alpha.size()) {
    const SBlockLayout l = image.GetBlockData();
    for (int32_t index = 0; index < image.GetBlockCount(); ++index) {
      const SRect block = image.GetBlockRect(index);
      const uint8_t* bytes = image.LockBlock(index, false, nullptr);
      for (int32_t y = block.top; y < std::min(block.bottom, height); ++y) {
        for (int32_t x = block.left; x < std::min(block.right, width); ++x) {
          const size_t at = At(x, y);
          written[at] = bytes != nullptr ? 1 : 0;
          if (bytes == nullptr) {
            alpha[at] = fill;
            for (int32_t k = 0; k < stored; ++k) color[at * 4 + k] = unwritten;
            continue;
          }
          const int32_t lx = x - block.left;
          const int32_t ly = y - block.top;
          if (l.bitPacked != 0) {
            const auto bit = [&](int32_t plane) {
              const int32_t s = ly * 256 + lx;
              return ((bytes[plane + s / 8] >> (7 - s % 8)) & 1) != 0 ? 255u : 0u;
            };
            alpha[at] = bit(0);
            if (stored > 0) color[at * 4] = bit(l.OffsetImageBlockBytes);
            continue;
          }
          alpha[at] = Load(bytes + ly * l.OffsetAlphaRowBytes + lx * l.OffsetAlphaPixelBytes, l.ChannelBytes);
          for (int32_t k = 0; k < stored; ++k) {
            color[at * 4 + k] = Load(bytes + l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes +
                                         lx * l.OffsetImagePixelBytes + k * l.ChannelBytes,
                                     l.ChannelBytes);
          }
        }
      }
      if (bytes != nullptr) image.UnlockBlock(index, false);
    }
  }

  static uint32_t Load(const uint8_t* at, int32_t bytes) {
    uint32_t value = 0;
    std::memcpy(&value, at, static_cast<size_t>(bytes));  // little endian
    return value;
  }
  size_t At(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; }
};

// A pixel as the rules read it: inside the image, inside the blocks the read access
// covers and on a written block it is what the block holds; elsewhere fill alpha, white.
struct SRefPixel {
  uint32_t alpha = 0;
  uint32_t color[4] = {0, 0, 0, 0};
  bool allocated = false;
};

struct SReference {
  const SFlatCopy& source;
  SRect reach;  // block-aligned rectangle of the read access

  SRefPixel Read(int32_t x, int32_t y) const {
    SRefPixel p;
    const bool inside = x >= 0 && y >= 0 && x < source.width && y < source.height && x >= reach.left &&
                        x < reach.right && y >= reach.top && y < reach.bottom;
    if (!inside || source.written[source.At(x, y)] == 0) {
      p.alpha = source.fill;
      for (int32_t k = 0; k < source.stored; ++k) p.color[k] = source.white;
      return p;
    }
    const size_t at = source.At(x, y);
    p.alpha = source.alpha[at];
    for (int32_t k = 0; k < source.stored; ++k) p.color[k] = source.color[at * 4 + k];
    p.allocated = true;
    return p;
  }
};

inline SRect BlockAligned(const SRect& r) {
  const auto down = [](int32_t v) { return static_cast<int32_t>(std::floor(v / 256.0) * 256); };
  const auto up = [](int32_t v) { return static_cast<int32_t>(std::ceil(v / 256.0) * 256); };
  return SRect{down(r.left), down(r.top), up(r.right), up(r.bottom)};
}

// The expected destination: its pixels before the call, changed pixel by pixel.
struct SExpected {
  SFlatCopy pixels;
  int32_t bytes;
  bool packed;
  int32_t averaged;  // colour samples the kernels average

  // Alpha 0 takes white in every stored sample; otherwise the first `count` are written.
  void Put(int32_t x, int32_t y, const SRefPixel& p, int32_t count) {
    const size_t at = pixels.At(x, y);
    pixels.alpha[at] = Narrow(p.alpha);
    for (int32_t k = 0; k < pixels.stored; ++k) {
      if (p.alpha == 0) {
        pixels.color[at * 4 + k] = Narrow(FullOf(bytes));
      } else if (k < count) {
        pixels.color[at * 4 + k] = Narrow(p.color[k]);
      }
    }
  }
  void Clear(int32_t x, int32_t y) {
    const size_t at = pixels.At(x, y);
    pixels.alpha[at] = 0;
    for (int32_t k = 0; k < pixels.stored; ++k) pixels.color[at * 4 + k] = 0;
  }
  // A one-bit sample keeps only whether its value reaches 128.
  uint32_t Narrow(uint32_t v) const { return packed ? (v >= 128 ? 255u : 0u) : v; }
};

// Tiling of a coordinate into [0, w) as the flags say.
inline int32_t Wrap(int32_t p, int32_t w, int32_t tiling, bool horizontal) {
  if ((tiling & (horizontal ? 2 : 1)) == 0) return p;
  const int32_t d = p % w;
  if ((tiling & 0x10) != 0) {
    const bool odd = (p / w) % 2 != 0;
    if (p > 0) return odd ? w - d - 1 : d;
    if (p < 0) return odd ? d + w - 1 : -d;
    return 0;
  }
  if ((tiling & 0x20) != 0 && horizontal) return d >= 0 ? w - d - 1 : -d - 1;
  const int32_t r = d < 0 ? d + w : d;
  return (tiling & 0x20) != 0 && (tiling & 2) == 0 ? w - r - 1 : r;
}

struct SScaleCall {
  SRect destinationRect;
  SRect sourceRect;
  SRect clip;
  int32_t mode;
  bool flipH;
  bool flipV;
  int32_t tiling;
};

// Scaling by the rules; the geometry is never the plain copy nor the dedicated halving.
inline void ReferenceScale(SExpected& out, const SFlatCopy& source, const SScaleCall& c) {
  const SRect& r = c.destinationRect;
  const SRect& q = c.sourceRect;
  const double sx = static_cast<double>(q.GetWidth()) / r.GetWidth() * (c.flipH ? -1 : 1);
  const double sy = static_cast<double>(q.GetHeight()) / r.GetHeight() * (c.flipV ? -1 : 1);
  SRect clip = c.clip;
  int32_t mode = c.mode;
  if (c.tiling != 0) {
    mode = mode == 1 ? 1 : 2;
  } else {
    if (clip.Intersect(r) == 0) return;
    if (mode == 0) {
      const double f = (std::fabs(sx) + std::fabs(sy)) / 2;
      mode = f < 0.5 ? 1 : f > 2.0 ? 3 : 2;
    }
  }
  if (clip.Intersect(SRect{0, 0, out.pixels.width, out.pixels.height}) == 0) return;
  const SReference ref{
      source, c.tiling != 0 ? BlockAligned(SRect{0, 0, source.width, source.height}) : BlockAligned(q)};
  const auto stepX = static_cast<int64_t>(sx * 4294967296.0);
  const auto stepY = static_cast<int64_t>(sy * 4294967296.0);
  const auto position = [&](int32_t d, bool horizontal) {
    const int64_t step = horizontal ? stepX : stepY;
    const bool flip = horizontal ? c.flipH : c.flipV;
    const int64_t origin = int64_t{horizontal ? (flip ? q.right : q.left) : (flip ? q.bottom : q.top)} << 32;
    const int64_t offset = mode == 1 ? step / 2 : (flip && mode == 2 ? step : 0);
    return origin + (d - (horizontal ? r.left : r.top)) * step + offset;
  };
  const auto floorOf = [](int64_t v) { return static_cast<int32_t>(v >> 32); };
  const int32_t stored = source.stored;
  for (int32_t dy = clip.top; dy < clip.bottom; ++dy) {
    for (int32_t dx = clip.left; dx < clip.right; ++dx) {
      const int64_t fx = position(dx, true);
      const int64_t fy = position(dy, false);
      SRefPixel result;
      int32_t count = out.averaged;
      if (mode == 1) {
        int32_t x = floorOf(fx);
        int32_t y = floorOf(fy);
        if (c.tiling != 0) {
          y = Wrap(y, source.height, c.tiling, false);
          if (y < 0 || y >= source.height) continue;
          x = Wrap(x, source.width, c.tiling, true);
        }
        result = ref.Read(x, y);
        count = stored;
      } else if (mode == 2) {
        const uint32_t ax = static_cast<uint32_t>((fx >> 24) & 0xFF);
        const uint32_t ay = static_cast<uint32_t>((fy >> 24) & 0xFF);
        const uint32_t weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
        const bool limited = source.fill == 0 && c.tiling != 0;
        uint64_t alphaSum = 0;
        uint64_t colorSum[4] = {0, 0, 0, 0};
        uint64_t colorWeight = 0;
        bool any = false;
        for (int32_t n = 0; n < 4; ++n) {
          if (weights[n] == 0) continue;
          int32_t x = floorOf(fx) + (n & 1);
          int32_t y = floorOf(fy) + (n >> 1);
          const bool inside = x >= 0 && y >= 0 && x < source.width && y < source.height;
          if (limited && (!inside || c.tiling != 0x20)) {
            x = Wrap(x, source.width, c.tiling, true);
            y = Wrap(y, source.height, c.tiling, false);
          }
          const SRefPixel p = ref.Read(x, y);
          any = any || p.allocated;
          alphaSum += uint64_t{weights[n]} * p.alpha;
          if (p.alpha == 0) continue;
          for (int32_t k = 0; k < out.averaged; ++k) colorSum[k] += uint64_t{weights[n]} * p.color[k];
          colorWeight += weights[n];
        }
        if (colorWeight == 0) {
          result.alpha = any ? 0 : source.fill;
        } else {
          result.alpha = static_cast<uint32_t>(alphaSum >> 16);
          for (int32_t k = 0; k < out.averaged; ++k)
            result.color[k] = static_cast<uint32_t>(colorSum[k] / colorWeight);
        }
      } else if (mode == 3) {
        const auto span = [&](int64_t current, int64_t next, int32_t edge, bool last, int32_t& lo,
                              int32_t& hi) {
          lo = std::min(floorOf(current), floorOf(next));
          hi = std::max(floorOf(current), floorOf(next));
          if (lo == hi) hi = lo + 1;
          if (next > current && last && hi == edge - 1) hi = edge;
        };
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        span(fx, position(dx + 1, true), q.right, dx + 1 == r.right, left, right);
        span(fy, position(dy + 1, false), q.bottom, dy + 1 == r.bottom, top, bottom);
        uint64_t alphaSum = 0;
        uint64_t colorSum[4] = {0, 0, 0, 0};
        uint64_t pixels = 0;
        for (int32_t y = top; y < bottom; ++y) {
          for (int32_t x = left; x < right; ++x) {
            const SRefPixel p = ref.Read(x, y);
            alphaSum += p.alpha;
            if (!p.allocated) {
              if (source.fill != 0) ++pixels;  // black at the fill alpha
              continue;
            }
            if (p.alpha == 0) continue;
            for (int32_t k = 0; k < out.averaged; ++k) colorSum[k] += p.color[k];
            ++pixels;
          }
        }
        if (alphaSum != 0) {
          result.alpha = static_cast<uint32_t>(alphaSum / (uint64_t(right - left) * uint64_t(bottom - top)));
          for (int32_t k = 0; k < out.averaged; ++k)
            result.color[k] = static_cast<uint32_t>(colorSum[k] / pixels);
        }
      } else {
        const double a0 = static_cast<double>(fx) / 4294967296.0;
        const double a1 = static_cast<double>(position(dx + 1, true)) / 4294967296.0;
        const double b0 = static_cast<double>(fy) / 4294967296.0;
        const double b1 = static_cast<double>(position(dy + 1, false)) / 4294967296.0;
        const double x0 = std::min(a0, a1);
        const double x1 = std::max(a0, a1);
        const double y0 = std::min(b0, b1);
        const double y1 = std::max(b0, b1);
        double weightSum = 0.0;
        double alphaSum = 0.0;
        double colorSum[4] = {0.0, 0.0, 0.0, 0.0};
        for (auto y = static_cast<int32_t>(std::floor(y0)); y < static_cast<int32_t>(std::ceil(y1)); ++y) {
          const double cy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
          for (auto x = static_cast<int32_t>(std::floor(x0)); x < static_cast<int32_t>(std::ceil(x1)); ++x) {
            const double w = (std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0)) * cy;
            if (w <= 0.0) continue;
            const SRefPixel p = ref.Read(x, y);
            weightSum += w;
            alphaSum += w * p.alpha;
            for (int32_t k = 0; k < out.averaged; ++k) colorSum[k] += w * p.alpha * p.color[k];
          }
        }
        if (alphaSum > 0.0) {
          result.alpha = static_cast<uint32_t>(alphaSum / weightSum + 0.5);
          for (int32_t k = 0; k < out.averaged; ++k)
            result.color[k] = static_cast<uint32_t>(colorSum[k] / alphaSum + 0.5);
        }
      }
      out.Put(dx, dy, result, count);
    }
  }
}

// Halving by the rules: per source block that has memory (every block with a fill), the
// destination pixels under it take the four source pixels under each.
inline void ReferenceHalve(SExpected& out, const SFlatCopy& source, const QVVOffscreen& image) {
  const SReference ref{source, BlockAligned(SRect{0, 0, source.width, source.height})};
  const bool fourChannel = image.GetPixelFormat() == 0x21;
  const bool everyBlock = image.DoesInitialize() != 0;
  for (int32_t by = 0; by < source.height; by += 256) {
    for (int32_t bx = 0; bx < source.width; bx += 256) {
      if (!everyBlock && source.written[source.At(bx, by)] == 0) continue;
      const int32_t right = std::min({(bx + 256) / 2, source.width / 2, out.pixels.width});
      const int32_t bottom = std::min({(by + 256) / 2, source.height / 2, out.pixels.height});
      for (int32_t y = by / 2; y < bottom; ++y) {
        for (int32_t x = bx / 2; x < right; ++x) {
          uint64_t alphaSum = 0;
          uint64_t colorSum[4] = {0, 0, 0, 0};
          uint32_t opaque = 0;
          for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            const SRefPixel p = ref.Read(2 * x + ox, 2 * y + oy);
            alphaSum += p.alpha;
            if (p.alpha == 0) continue;
            for (int32_t k = 0; k < out.averaged; ++k) colorSum[k] += p.color[k];
            ++opaque;
          }
          SRefPixel result;
          result.alpha = static_cast<uint32_t>(alphaSum >> 2);
          for (int32_t k = 0; k < out.averaged && result.alpha != 0; ++k)
            result.color[k] = static_cast<uint32_t>(colorSum[k] / opaque);
          if (fourChannel) result.color[3] = FullOf(out.bytes);
          out.Put(x, y, result, fourChannel ? 4 : out.averaged);
        }
      }
    }
  }
}

// Reduction by 2^k by the rules, over the destination rectangle's blocks.
inline void ReduceReference(SExpected& out, const SFlatCopy& source, const QVVOffscreen& destination,
                            SRect area, int32_t k) {
  if (area.Intersect(SRect{0, 0, out.pixels.width, out.pixels.height}) == 0) return;
  const SReference ref{source,
                       BlockAligned(SRect{area.left << k, area.top << k, area.right << k, area.bottom << k})};
  const int32_t side = 1 << k;
  const auto anySourceBlock = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < std::min(bottom, source.height); y += 256 - (y & 255)) {
      for (int32_t x = left; x < std::min(right, source.width); x += 256 - (x & 255)) {
        if (source.written[source.At(x, y)] != 0) return true;
      }
    }
    return false;
  };
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      // The destination block part holding the pixel decides whether it is touched at all.
      const int32_t partLeft = std::max(area.left, x & ~255);
      const int32_t partTop = std::max(area.top, y & ~255);
      const int32_t partRight = std::min(area.right, (x & ~255) + 256);
      const int32_t partBottom = std::min(area.bottom, (y & ~255) + 256);
      if (!anySourceBlock(partLeft << k, partTop << k, partRight << k, partBottom << k) &&
          !destination.HasBlockMemoryAt(x, y)) {
        continue;
      }
      uint64_t alphaSum = 0;
      uint64_t colorSum[4] = {0, 0, 0, 0};
      uint64_t opaque = 0;
      bool present = false;
      for (int32_t sy = y * side; sy < (y + 1) * side; ++sy) {
        for (int32_t sx = x * side; sx < (x + 1) * side; ++sx) {
          const SRefPixel p = ref.Read(sx, sy);
          present = present || p.allocated;
          alphaSum += p.alpha;
          if (p.alpha == 0) continue;
          for (int32_t c = 0; c < out.averaged; ++c) colorSum[c] += p.color[c];
          ++opaque;
        }
      }
      if (!present) {
        out.Clear(x, y);
        continue;
      }
      SRefPixel result;
      if (opaque != 0) {
        result.alpha = static_cast<uint32_t>(alphaSum >> (2 * k));
        const bool allOpaque = alphaSum >= (uint64_t{FullOf(out.bytes)} << (2 * k));
        for (int32_t c = 0; c < out.averaged; ++c)
          result.color[c] = static_cast<uint32_t>(allOpaque ? colorSum[c] >> (2 * k) : colorSum[c] / opaque);
      }
      out.Put(x, y, result, out.averaged);
    }
  }
}

}  // namespace Quivane::Testing
