#pragma once

// A whole-image scalar model of layer-tree composition, written from the rules of the block
// compositor and of the composition (normal, multiply and copy blending, masks, clipping
// groups, pass-through folders, reduced levels as plain 2^n boxes of level 0). It reads the
// layers' flags and their level-0 pixels and nothing of the renderer, its walkers or the
// mip-maps, so that it can check them.

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/layer/QVLayer.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane::Testing {

struct RefPixel {
  int64_t a = 0;
  int64_t c[3] = {0, 0, 0};  // plane order: blue, green, red
};

struct RefImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<RefPixel> pixels;
  RefImage(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  RefPixel& At(int64_t x, int64_t y) { return pixels[static_cast<size_t>(y * width + x)]; }
  const RefPixel& At(int64_t x, int64_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline int32_t RefScaleCoordinate(int32_t v, int32_t level) {
  if (level == 0) return v;
  const double p = v * (100.0 / (1 << level)) * 0.01;
  return static_cast<int32_t>(std::trunc(p >= 0 ? p + 0.50000001 : p - 0.50000001));
}

// Level 0 of an offscreen as read from block memory; blocks without memory are transparent.
inline RefImage RefReadOffscreen(QVVOffscreen& image, bool singleChannel) {
  RefImage out(static_cast<int32_t>(image.GetWidth()), static_cast<int32_t>(image.GetHeight()));
  PixelProbe probe(image);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      if (!image.HasBlockMemoryAt(x, y)) continue;
      RefPixel& p = out.At(x, y);
      p.a = probe.Alpha(x, y);
      if (!singleChannel)
        for (int k = 0; k < 3; ++k) p.c[k] = probe.Image(x, y, k);
    }
  }
  return out;
}

// Each pixel of level n from the 2^n x 2^n square of level 0 under it.
inline RefImage RefReduce(const RefImage& base, int32_t level, bool singleChannel) {
  if (level == 0) return base;
  const int32_t n = 1 << level;
  RefImage out(base.width >> level, base.height >> level);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      int64_t sumA = 0, count = 0, sum[3] = {0, 0, 0}, sumOpaque[3] = {0, 0, 0};
      for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
          const RefPixel& p = base.At(int64_t{x} * n + i, int64_t{y} * n + j);
          sumA += p.a;
          for (int k = 0; k < 3; ++k) sum[k] += p.c[k];
          if (p.a != 0) {
            ++count;
            for (int k = 0; k < 3; ++k) sumOpaque[k] += p.c[k];
          }
        }
      }
      RefPixel& q = out.At(x, y);
      q.a = sumA >> (2 * level);
      if (singleChannel) continue;
      for (int k = 0; k < 3; ++k) {
        if (count == 0)
          q.c[k] = 255;
        else
          q.c[k] = sumA < (int64_t{255} << (2 * level)) ? sumOpaque[k] / count : sum[k] >> (2 * level);
      }
    }
  }
  return out;
}

inline int64_t RefW(int64_t x) { return (x * 257 + 1) >> 1; }
inline int64_t RefMix(int64_t p, int64_t q, int64_t w) { return (p * (32768 - w) + q * w + 16384) >> 15; }

// A separable mode B(s, d) storing the composed alpha.
template <typename B>
void RefSeparable(RefPixel& d, const RefPixel& s, int64_t e, bool update, B blend) {
  if (d.a == 0) {
    if (update) {
      d.a = e;
      for (int k = 0; k < 3; ++k) d.c[k] = s.c[k];
    }
    return;
  }
  if (d.a == 255 || !update) {
    for (int k = 0; k < 3; ++k)
      d.c[k] = e >= 255 ? blend(s.c[k], d.c[k]) : RefMix(d.c[k], blend(s.c[k], d.c[k]), RefW(e));
    return;
  }
  const int64_t composed = ((255 - e) * d.a + e * 255 + 127) / 255;
  const int64_t p = (e * 32768) / composed;
  const int64_t q = (d.a * 32768) / composed;
  for (int k = 0; k < 3; ++k) d.c[k] = RefMix(s.c[k], RefMix(d.c[k], blend(s.c[k], d.c[k]), p), q);
  d.a = composed;
}

// One source pixel of effective alpha e onto a destination pixel.
inline void RefBlendPixel(RefPixel& d, const RefPixel& s, int64_t e, int32_t mode, bool keepAlpha) {
  const bool update = !keepAlpha;
  if (mode == 0) {
    if (e >= 255) {
      for (int k = 0; k < 3; ++k) d.c[k] = s.c[k];
      if (update) d.a = e;
    } else if (d.a != 0) {
      int64_t w = RefW(e);
      if (update && d.a != 255) {
        const int64_t composed = (w * 255 + (32768 - w) * d.a) >> 15;
        d.a = composed;
        w = std::min<int64_t>((w * 255) / composed, 32768);
      }
      for (int k = 0; k < 3; ++k) d.c[k] = RefMix(d.c[k], s.c[k], w);
    } else if (update) {
      d.a = e;
      for (int k = 0; k < 3; ++k) d.c[k] = s.c[k];
    }
    return;
  }
  if (mode == 3) {
    RefSeparable(d, s, e, update, [](int64_t sv, int64_t dv) -> int64_t {
      if (sv + dv < 255) return 0;
      if (sv == 0 || dv == 255) return 255;
      return 255 - ((255 - dv) * 255) / sv;
    });
    return;
  }
  // Multiply.
  if (d.a == 0) {
    if (update) {
      d.a = e;
      for (int k = 0; k < 3; ++k) d.c[k] = s.c[k];
    }
    return;
  }
  const int64_t c = update ? d.a : 255;
  if (e >= 255) {
    for (int k = 0; k < 3; ++k) d.c[k] = ((65025 - (255 - d.c[k]) * c) * s.c[k] + 32512) / 65025;
    if (update) d.a = 255;
    return;
  }
  const int64_t composed = c + ((255 - c) * e + 127) / 255;
  if (update) d.a = composed;
  const int64_t n = composed * 65025;
  for (int k = 0; k < 3; ++k) {
    const int64_t v = s.c[k] - (c * (s.c[k] * 65025 - (65025 - (255 - s.c[k]) * e) * d.c[k]) + n / 2) / n;
    d.c[k] = std::min<int64_t>(v, 255);
  }
}

// Copy (pass-through) of a whole folder picture, weighted by the opacity.
inline void RefCopyImage(RefImage& target, const RefImage& source, int32_t opacity) {
  for (int32_t y = 0; y < target.height; ++y) {
    for (int32_t x = 0; x < target.width; ++x) {
      RefPixel& d = target.At(x, y);
      const RefPixel& s = source.At(x, y);
      if (opacity >= 256) {
        d = s;
        continue;
      }
      const int64_t b = int64_t{opacity} * 128;
      d.a = RefMix(d.a, s.a, b);
      for (int k = 0; k < 3; ++k) d.c[k] = RefMix(d.c[k], s.c[k], b);
    }
  }
}

class RefCompositor {
 public:
  explicit RefCompositor(int32_t level) : m_level(level) {}

  RefImage ComposeFolder(const QVLayer& folder, int32_t width, int32_t height, const RefImage* backdrop,
                         bool clipped) const {
    RefImage out =
        folder.IsPassThrough() && !clipped && backdrop != nullptr ? *backdrop : RefImage(width, height);
    for (int32_t i = 0; i < folder.GetChildCount(); ++i) {
      const QVLayer::Pointer child = folder.GetChild(i);
      if (child->IsVisibleInCanvas() == 0 || child->GetClippingBase()) continue;
      std::vector<QVLayer::Pointer> clippedAbove;
      for (int32_t j = i + 1; j < folder.GetChildCount() && folder.GetChild(j)->IsClipping(); ++j)
        if (folder.GetChild(j)->IsVisibleInCanvas() != 0) clippedAbove.push_back(folder.GetChild(j));
      if (clippedAbove.empty()) {
        Draw(*child, out, child->GetOpacity(), child->GetComposite(), false);
        continue;
      }
      RefImage group(width, height);
      Draw(*child, group, 256, 0, false);
      for (const QVLayer::Pointer& layer : clippedAbove)
        Draw(*layer, group, layer->GetOpacity(), layer->GetComposite(), true);
      Blend(out, group, SPoint{}, nullptr, SPoint{}, false, child->GetOpacity(), child->GetComposite(),
            false);
    }
    return out;
  }

  void Draw(const QVLayer& layer, RefImage& target, int32_t opacity, int32_t composite,
            bool keepAlpha) const {
    if (layer.IsFolder()) {
      const RefImage picture = ComposeFolder(layer, target.width, target.height, &target, keepAlpha);
      if (composite == QVLayer::kCompositePassThrough && !keepAlpha) {
        RefCopyImage(target, picture, opacity);
        return;
      }
      if (composite == QVLayer::kCompositePassThrough) composite = 0;
      Blend(target, picture, SPoint{}, nullptr, SPoint{}, false, opacity, composite, keepAlpha);
      return;
    }
    if (!layer.GetRenderOffscreen()) return;
    const RefImage pixels = RefReduce(RefReadOffscreen(*layer.GetRenderOffscreen(), false), m_level, false);
    const SPoint origin = Scaled(layer.GetRenderOrigin());
    if (layer.GetMaskOffscreen() && layer.IsVisibleFlag2() != 0) {
      const RefImage mask = RefReduce(RefReadOffscreen(*layer.GetMaskOffscreen(), true), m_level, true);
      Blend(target, pixels, origin, &mask, Scaled(layer.GetMaskOriginInPixelOffscreen()),
            layer.IsMasking() != 0, opacity, composite, keepAlpha);
      return;
    }
    Blend(target, pixels, origin, nullptr, SPoint{}, false, opacity, composite, keepAlpha);
  }

 private:
  SPoint Scaled(SPoint p) const {
    return SPoint{RefScaleCoordinate(p.x, m_level), RefScaleCoordinate(p.y, m_level)};
  }

  static void Blend(RefImage& target, const RefImage& source, SPoint origin, const RefImage* mask,
                    SPoint maskOffset, bool outsideShown, int32_t opacity, int32_t composite,
                    bool keepAlpha) {
    for (int32_t y = 0; y < target.height; ++y) {
      for (int32_t x = 0; x < target.width; ++x) {
        const int64_t sx = int64_t{x} - origin.x, sy = int64_t{y} - origin.y;
        if (!source.Inside(sx, sy)) continue;
        const RefPixel& s = source.At(sx, sy);
        if (s.a == 0) continue;
        int64_t e = (int64_t{opacity} * s.a) / 256;
        if (mask != nullptr) {
          const int64_t mx = sx - maskOffset.x, my = sy - maskOffset.y;
          if (mask->Inside(mx, my)) {
            const int64_t m = mask->At(mx, my).a;
            if (m == 0) continue;
            e = (m * e) / 255;
          } else if (!outsideShown) {
            continue;
          }
        }
        RefBlendPixel(target.At(x, y), s, e, composite, keepAlpha);
      }
    }
  }

  int32_t m_level;
};

}  // namespace Quivane::Testing
