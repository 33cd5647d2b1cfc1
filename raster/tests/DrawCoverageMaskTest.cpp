#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/DrawCoverageMask.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

// A plain copy of an image's pixels: alpha and up to four image samples.
struct SPixel {
  uint32_t alpha = 0;
  uint32_t s[4] = {0, 0, 0, 0};
  bool operator==(const SPixel&) const = default;
};

struct SModel {
  int32_t width = 0;
  int32_t height = 0;
  int32_t format = 1;
  int32_t bytes = 1;
  std::vector<SPixel> pixels;
  SPixel& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

int32_t SampleCount(int32_t format) { return format == 0x01 ? 0 : format == 0x11 ? 1 : 4; }

// Random contents written straight into a new image, kept in the model as well.
QVVOffscreen::Pointer MakeImage(SModel& model, std::mt19937& rng, bool sparse) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(model.width, model.height, model.bytes, model.format);
  model.pixels.assign(static_cast<size_t>(model.width) * model.height, SPixel{});
  const uint32_t max = model.bytes == 1 ? 255 : 65535;
  for (int32_t y = 0; y < model.height; ++y) {
    for (int32_t x = 0; x < model.width; ++x) {
      SPixel& p = model.At(x, y);
      const uint32_t pick = rng() % 4;
      // Masks are mostly empty or full with soft edges; targets every kind of alpha.
      p.alpha = sparse && pick < 2 ? 0 : pick == 2 ? max : rng() % (max + 1);
      for (int32_t k = 0; k < SampleCount(model.format); ++k) p.s[k] = rng() % (max + 1);
      if (model.format == 0x01) {
        PokePixel(*image, x, y, p.alpha, {});
      } else if (model.format == 0x11) {
        PokePixel(*image, x, y, p.alpha, {p.s[0]});
      } else {
        PokePixel(*image, x, y, p.alpha, {p.s[0], p.s[1], p.s[2], p.s[3]});
      }
    }
  }
  return image;
}

SModel Read(QVVOffscreen& image, const SModel& like) {
  SModel out = like;
  PixelProbe probe(image);
  for (int32_t y = 0; y < like.height; ++y) {
    for (int32_t x = 0; x < like.width; ++x) {
      SPixel& p = out.At(x, y);
      p.alpha = probe.Alpha(x, y);
      for (int32_t k = 0; k < SampleCount(like.format); ++k) p.s[k] = probe.Image(x, y, k);
    }
  }
  return out;
}

// The compositing rules written out pixel by pixel, 8-bit values.
struct SRequest {
  int32_t x, y, maskX, maskY, width, height, fade;
  uint8_t red, green, blue, opacity;
  SRect limit;
};

uint32_t Coverage(const SRequest& r, int32_t maskWidth, int32_t i, int32_t width, uint32_t m) {
  const uint32_t a = r.opacity;
  if (r.fade == 0) return m * a / 255;
  const int32_t n = std::min(width, 32);
  const bool leftCut = r.maskX > 0;
  const bool rightCut = r.maskX + r.width < maskWidth;
  int64_t f = 255;
  if (rightCut && i > width - n) {
    f = (width - i) * 255 / n;
  } else if (leftCut && i < n) {
    f = i * 255 / n;
  }
  return static_cast<uint32_t>((65025 - (255 - f) * (255 - f)) * m * a / 16581375);
}

void BlendOpaque(SPixel& p, uint32_t c, const uint32_t bgr[3]) {
  if (c == 0) return;
  for (int k = 0; k < 3; ++k) p.s[k] = c == 255 ? bgr[k] : (c * bgr[k] + (255 - c) * p.s[k]) / 255;
  p.alpha = 255;
}

void BlendOver(SPixel& p, uint32_t c, const uint32_t bgr[3]) {
  if (c == 0) return;
  if (c == 255 || p.alpha == 255) {
    BlendOpaque(p, c, bgr);
    return;
  }
  if (p.alpha == 0) {
    for (int k = 0; k < 3; ++k) p.s[k] = bgr[k];
    p.alpha = c;
    return;
  }
  const int64_t r = (c * 257 + 1) >> 1;
  const int64_t t = (r * 255 + p.alpha * (32768 - r)) >> 15;
  // A truncated t can make the share pass 32768 by a little; it is held there, so that
  // no colour leaves the byte.
  const int64_t share = std::min<int64_t>(r * 255 / t, 32768);
  for (int k = 0; k < 3; ++k)
    p.s[k] = static_cast<uint32_t>((p.s[k] * (32768 - share) + bgr[k] * share + 16384) >> 15);
  p.alpha = static_cast<uint32_t>(t);
}

void Reference(SModel& target, const SModel& mask, const SRequest& r) {
  if (r.opacity == 0) return;
  // Visible columns and rows of the piece: inside the target, the limit and the mask.
  const SRect area{std::max({0, r.limit.left}), std::max({0, r.limit.top}),
                   std::min(target.width, r.limit.right), std::min(target.height, r.limit.bottom)};
  int32_t i0 = std::max({0, area.left - r.x, -r.maskX});
  int32_t i1 = std::min({r.width, area.right - r.x, mask.width - r.maskX});
  int32_t j0 = std::max({0, area.top - r.y, -r.maskY});
  int32_t j1 = std::min({r.height, area.bottom - r.y, mask.height - r.maskY});
  const double l = (0.298912 * r.red + 0.586611 * r.green + 0.114478 * r.blue) / 255;
  const auto gray = static_cast<uint32_t>(l * 255 + 0.50000001);
  const uint32_t bgr[3] = {r.blue, r.green, r.red};
  for (int32_t j = j0; j < j1; ++j) {
    for (int32_t i = i0; i < i1; ++i) {
      const uint32_t m = mask.pixels[static_cast<size_t>(r.maskY + j) * mask.width + r.maskX + i].alpha;
      if (m == 0) continue;
      const uint32_t c = Coverage(r, mask.width, i - i0, i1 - i0, m);
      SPixel& p = target.At(r.x + i, r.y + j);
      if (target.format == 0x01) {
        p.alpha = p.alpha * (255 - c) / 255 + c;
      } else if (target.format == 0x11) {
        p.alpha = (255 - c) * p.alpha / 255 + c;
        p.s[0] = ((255 - c) * p.s[0] + c * gray) / 255;
      } else if (r.fade != 0) {
        BlendOpaque(p, c, bgr);
      } else {
        BlendOver(p, c, bgr);
      }
    }
  }
}

void Draw(QVVOffscreen& target, QVVOffscreen& mask, const SRequest& r) {
  DrawCoverageMask(target, r.x, r.y, mask, r.maskX, r.maskY, r.width, r.height, r.fade,
                   QVRGBColor::From8(r.red, r.green, r.blue), QVChannel::From8(r.opacity), r.limit);
}

class DrawCoverageMaskTest : public SwapMemoryTest {};

TEST_F(DrawCoverageMaskTest, MatchesTheRulesOnEveryTargetFormat) {
  const SRect all{-1000, -1000, 1000, 1000};
  const SRequest requests[] = {
      // Whole mask, across the target's block edge at x = 256.
      {10, 3, 0, 0, 280, 20, 0, 200, 40, 90, 255, all},
      {10, 3, 0, 0, 280, 20, 1, 200, 40, 90, 255, all},
      // Cut out of a longer run on both sides, at partial opacity.
      {30, 1, 100, 2, 170, 15, 1, 0, 255, 30, 140, all},
      {30, 1, 100, 2, 170, 15, 0, 0, 255, 30, 140, all},
      // Off the target's left and top, and beyond its right edge and the mask's bottom.
      {-7, -4, 5, 0, 300, 30, 1, 10, 10, 250, 255, all},
      {280, 30, 0, 0, 100, 100, 0, 10, 10, 250, 77, all},
      // Off the mask's left and top, inside a limit rectangle.
      {40, 10, -12, -3, 60, 12, 1, 90, 90, 90, 255, SRect{45, 8, 90, 40}},
      {40, 10, 20, 4, 250, 12, 0, 90, 90, 90, 255, SRect{60, 12, 290, 16}},
      // A narrow piece cut on both sides: only the right-hand fade applies.
      {5, 5, 40, 1, 10, 5, 1, 255, 255, 255, 255, all},
      // Nothing: zero opacity, an empty limit, a piece wholly outside.
      {0, 0, 0, 0, 280, 20, 0, 1, 2, 3, 0, all},
      {0, 0, 0, 0, 280, 20, 0, 1, 2, 3, 255, SRect{10, 10, 10, 20}},
      {0, 0, 300, 0, 20, 20, 0, 1, 2, 3, 255, all},
  };
  std::mt19937 rng(7);
  for (const int32_t format : {0x01, 0x11, 0x21}) {
    SModel maskModel{280, 22, 0x01, 1, {}};
    auto mask = MakeImage(maskModel, rng, true);
    for (size_t n = 0; n < std::size(requests); ++n) {
      SModel model{300, 40, format, 1, {}};
      auto target = MakeImage(model, rng, false);
      Draw(*target, *mask, requests[n]);
      Reference(model, maskModel, requests[n]);
      const SModel drawn = Read(*target, model);
      for (int32_t y = 0; y < model.height; ++y) {
        for (int32_t x = 0; x < model.width; ++x) {
          ASSERT_EQ(model.At(x, y), drawn.pixels[static_cast<size_t>(y) * model.width + x])
              << "format " << format << " request " << n << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(DrawCoverageMaskTest, FadesMeetTheirWorkedValues) {
  // A row of full coverage, 10 columns out of 40, cut on both sides: column 0 is left as
  // it was, then (65025 - (255 - F)^2) / 255 with F = (10 - i) x 255 / 10.
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(40, 1, 1);
  for (int32_t x = 0; x < 40; ++x) PokePixel(*mask, x, 0, 255, {});
  auto target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(20, 1, 1);
  DrawCoverageMask(*target, 0, 0, *mask, 15, 0, 10, 1, 1, QVRGBColor(), QVChannel::From8(255),
                   SRect{0, 0, 20, 1});
  const uint32_t expected[] = {0, 252, 244, 231, 214, 190, 163, 129, 91, 47, 0};
  PixelProbe probe(*target);
  for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(expected[i], probe.Alpha(i, 0)) << i;

  // Cut only on the left: a fade in over the first ten columns of a piece of 35.
  auto wide = QVVOffscreen::CreateShared();
  wide->SetupSingleChannel(40, 1, 1);
  DrawCoverageMask(*wide, 0, 0, *mask, 5, 0, 35, 1, 1, QVRGBColor(), QVChannel::From8(255),
                   SRect{0, 0, 40, 1});
  PixelProbe wideProbe(*wide);
  EXPECT_EQ(0u, wideProbe.Alpha(0, 0));
  EXPECT_EQ(13u, wideProbe.Alpha(1, 0));    // F = 7: (65025 - 248^2) / 255
  EXPECT_EQ(254u, wideProbe.Alpha(31, 0));  // F = 247
  EXPECT_EQ(255u, wideProbe.Alpha(32, 0));
  EXPECT_EQ(255u, wideProbe.Alpha(34, 0));
}

TEST_F(DrawCoverageMaskTest, EmptyMaskSpansGiveTheTargetNoMemory) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(600, 4, 1);
  PokePixel(*mask, 3, 1, 255, {});
  auto target = QVVOffscreen::CreateShared();
  target->SetupFourChannel(600, 4, 1);
  DrawCoverageMask(*target, 0, 0, *mask, 0, 0, 600, 4, 0, QVRGBColor::From8(1, 2, 3), QVChannel::From8(255),
                   SRect{0, 0, 600, 4});
  EXPECT_EQ(1, PixelProbe(*target).BlocksWithMemory());
  EXPECT_EQ(3u, PixelProbe(*target).Image(3, 1, 0));
}

TEST_F(DrawCoverageMaskTest, WideSamplesScaleTheRules) {
  // A 16-bit one-channel target and a 16-bit mask: the 8-bit rule at 257 times the scale.
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(2, 1, 2);
  PokePixel(*mask, 0, 0, 0x80FF, {});  // read as 0x80
  PokePixel(*mask, 1, 0, 0x00FF, {});  // read as 0: skipped
  auto target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(2, 1, 2);
  PokePixel(*target, 0, 0, 1000, {});
  PokePixel(*target, 1, 0, 1000, {});
  DrawCoverageMask(*target, 0, 0, *mask, 0, 0, 2, 1, 0, QVRGBColor(), QVChannel::From8(255),
                   SRect{0, 0, 2, 1});
  PixelProbe probe(*target);
  EXPECT_EQ(1000u * (255 - 128) / 255 + 128 * 257, probe.Alpha(0, 0));
  EXPECT_EQ(1000u, probe.Alpha(1, 0));
}

}  // namespace
}  // namespace Quivane
