#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/render/ScaledSamplers.h"

namespace Quivane {

// An independent reading of the kernels' rules: whole-image pixel reads, no blocks, no
// groups, every destination pixel computed on its own.
struct SImage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> color, alpha;
  std::vector<bool> stored;  // per pixel: its block has storage
  const uint8_t* Color(int32_t x, int32_t y) const {
    return &color[(static_cast<size_t>(y) * width + x) * 4];
  }
};

struct SPixel {
  uint8_t bgr[4];
  uint8_t a;
};

enum class Kind { kNearest, kBilinear, kEnlarge, kReduce };

class Reference {
 public:
  Reference(const SImage& source, const SCheckerBackground* background, int32_t c, bool clamp)
      : m_s(source), m_bg(background), m_c(c), m_clamp(clamp) {}

  // The region a pixel is classified by: its own footprint, or for a pixel of a group of
  // four the bounding rectangle of the group's footprints.
  struct SRegion {
    int64_t left, top, right, bottom;
  };
  SRegion Footprint(int64_t sx, int64_t sy) const {
    const int64_t half = static_cast<int64_t>(m_c) * 128;
    const int64_t left = (sx - half + 128) >> 8;
    const int64_t top = (sy - half + 128) >> 8;
    return SRegion{left, top, left + m_c, top + m_c};
  }

  // The destination pixel at render (x, y) for source position (sx, sy) in 16.16.
  void Compute(Kind kind, int32_t x, int32_t y, int64_t sx, int64_t sy, const SRegion& region,
               SPixel& out) const {
    const int64_t left = Footprint(sx, sy).left;
    const int64_t top = Footprint(sx, sy).top;
    const int64_t c0 = region.left >> 8, r0 = region.top >> 8;
    const int64_t c1 = (region.right + 255) >> 8, r1 = (region.bottom + 255) >> 8;
    if (c1 < 0 || c0 >= m_s.width || r1 < 0 || r0 >= m_s.height) {
      if (m_bg == nullptr) return;
      std::memcpy(out.bgr, m_bg->outside, 3);
      out.a = 255;
      return;
    }
    m_edge = c0 < 0 || r0 < 0 || c1 >= m_s.width || r1 >= m_s.height;
    m_kind = kind;
    if (kind == Kind::kNearest) {
      Copy(static_cast<int32_t>((sx + 128) >> 16), static_cast<int32_t>((sy + 128) >> 16), out);
    } else if (kind == Kind::kReduce) {
      Reduce(left, top, out);
    } else {
      const int64_t i = left >> 8, j = top >> 8;
      int64_t w[4];
      if (kind == Kind::kBilinear) {
        const int64_t fx = left & 255, fy = top & 255;
        if (fx == 0 && fy == 0) return Copy(i, j, out), Blend(x, y, out);
        w[0] = (256 - fx) * (256 - fy), w[1] = fx * (256 - fy), w[2] = (256 - fx) * fy, w[3] = fx * fy;
      } else {
        const int64_t ox0 = std::min<int64_t>(left + m_c, (i + 1) * 256) - left, ox1 = m_c - ox0;
        const int64_t oy0 = std::min<int64_t>(top + m_c, (j + 1) * 256) - top, oy1 = m_c - oy0;
        if (ox1 == 0 && oy1 == 0) return Copy(i, j, out), Blend(x, y, out);
        w[0] = ox0 * oy0, w[1] = ox1 * oy0, w[2] = ox0 * oy1, w[3] = ox1 * oy1;
      }
      uint64_t W = 0, S[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const SPixel p = Read(i + (k & 1), j + (k >> 1));
        W += static_cast<uint64_t>(w[k]) * p.a;
        for (int m = 0; m < 3; ++m) S[m] += static_cast<uint64_t>(w[k]) * p.a * p.bgr[m];
      }
      Resolve(W, S, kind == Kind::kBilinear ? 0 : static_cast<uint64_t>(m_c) * m_c, out);
    }
    Blend(x, y, out);
  }

 private:
  // A source pixel as the rules read it; `missing` marks a stored-less pixel inside the image.
  SPixel Read(int64_t x, int64_t y, bool* missing = nullptr) const {
    SPixel p{{0, 0, 0, 0}, 0};
    if (m_edge && m_bg != nullptr) std::memcpy(p.bgr, m_bg->outside, 4), p.a = 255;
    if (m_edge && m_clamp)
      x = std::clamp<int64_t>(x, 0, m_s.width - 1), y = std::clamp<int64_t>(y, 0, m_s.height - 1);
    if (x < 0 || y < 0 || x >= m_s.width || y >= m_s.height) return p;
    const size_t at = static_cast<size_t>(y) * m_s.width + x;
    if (!m_s.stored[at]) {
      if (missing != nullptr) *missing = true;
      p.a = 0;
      return p;
    }
    std::memcpy(p.bgr, m_s.Color(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
    p.a = m_s.alpha[at];
    return p;
  }

  void Copy(int64_t x, int64_t y, SPixel& out) const {
    bool missing = false;
    const SPixel p = Read(x, y, &missing);
    // A stored-less pixel keeps the destination colour, except that the edge forms of the
    // interpolating rules write their preset.
    if (!missing || (m_edge && m_kind != Kind::kNearest)) std::memcpy(out.bgr, p.bgr, 4);
    out.a = p.a;
  }

  void Reduce(int64_t left, int64_t top, SPixel& out) const {
    const auto coverage = [](int64_t pixel, int64_t low) {
      const int64_t from = std::max(pixel * 256, low), to = std::min(pixel * 256 + 256, low + 0);
      return from < to ? (to - from) * 256 : 0;
    };
    uint64_t W = 0, S[3] = {0, 0, 0};
    for (int64_t y = top >> 8; y <= (top + m_c - 1) >> 8; ++y) {
      for (int64_t x = left >> 8; x <= (left + m_c - 1) >> 8; ++x) {
        const int64_t cx = std::min(x * 256 + 256, left + m_c) - std::max(x * 256, left);
        const int64_t cy = std::min(y * 256 + 256, top + m_c) - std::max(y * 256, top);
        const uint64_t weight = (static_cast<uint64_t>(cx * 256) * static_cast<uint64_t>(cy * 256)) >> 16;
        const SPixel p = Read(x, y);
        W += weight * p.a;
        for (int m = 0; m < 3; ++m) S[m] += weight * p.a * p.bgr[m];
      }
    }
    (void)coverage;
    Resolve(W, S, static_cast<uint64_t>(m_c) * m_c, out);
  }

  // area 0: bilinear alpha.
  static void Resolve(uint64_t W, const uint64_t S[3], uint64_t area, SPixel& out) {
    if (W == 0) {
      out.a = 0;
      return;
    }
    for (int m = 0; m < 3; ++m) out.bgr[m] = static_cast<uint8_t>((S[m] * 256 / W + 128) >> 8);
    out.a = static_cast<uint8_t>(area == 0 ? ((W >> 8) + 128) >> 8 : (W * 256 / area + 128) >> 8);
  }

  void Blend(int32_t x, int32_t y, SPixel& out) const {
    if (m_bg == nullptr || out.a == 255) return;
    const int shift = m_bg->cellShift;
    const uint8_t* k = ((x >> shift) + (y >> shift)) % 2 == 0 ? m_bg->first : m_bg->second;
    for (int m = 0; m < 3; ++m)
      out.bgr[m] = static_cast<uint8_t>((out.bgr[m] * out.a + k[m] * (255 - out.a)) / 255);
    out.a = 255;
  }

  const SImage& m_s;
  const SCheckerBackground* m_bg;
  int32_t m_c;
  bool m_clamp;
  mutable bool m_edge = false;
  mutable Kind m_kind = Kind::kNearest;
};

inline int64_t Fixed(double v) {
  return static_cast<int64_t>(std::trunc((v + std::copysign(1.0 / 131072, v)) * 65536));
}

}  // namespace Quivane
