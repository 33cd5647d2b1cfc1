// The colour compositor against worked values computed apart from it: blend_worked_values.py
// (beside this file) works out every blend mode over rows of transparent, translucent and
// opaque destination pixels from the written rules, and the compositor must give the same
// bytes through its general loop and its row loops, on aligned and unaligned spans.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/QVBlockRender.h"
#include "raster/tests/WorkedValues.h"

namespace Quivane {
namespace {

constexpr uint32_t kMaskThreshold = 97;

// A case's settings and one pixel's inputs and expected bytes, as the script prints them.
struct SColourCase {
  int32_t mode, opacity, update, mask;
};

struct SWorkedPixel {
  uint8_t s[3], a, m, d[3], A, x[3], xA;
};

SWorkedPixel ToPixel(const std::vector<int>& v) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(v[i]); };
  return {{b(0), b(1), b(2)}, b(3), b(4), {b(5), b(6), b(7)}, b(8), {b(9), b(10), b(11)}, b(12)};
}

// Composes the case's row, placed `offset` pixels into a wider row so that an offset of 0
// gives an aligned span; returns the colour (three bytes a pixel) and alpha bytes.
std::vector<uint8_t> Compose(const SColourCase& c, const std::vector<SWorkedPixel>& pixels, bool rowLoops,
                             int32_t offset) {
  const int32_t width = static_cast<int32_t>(pixels.size());
  const size_t total = static_cast<size_t>(width + offset);
  std::vector<uint8_t> sc(4 * total), sa(total), dc(4 * total), da(total), mk(total);
  for (int32_t x = 0; x < width; ++x) {
    const SWorkedPixel& p = pixels[static_cast<size_t>(x)];
    const size_t at = static_cast<size_t>(x + offset);
    for (int k = 0; k < 3; ++k) {
      sc[4 * at + static_cast<size_t>(k)] = p.s[k];
      dc[4 * at + static_cast<size_t>(k)] = p.d[k];
    }
    sa[at] = p.a;
    mk[at] = p.m;
    da[at] = p.A;
  }
  QVBlockRender render;
  render.sourceColor = sc.data() + 4 * offset;
  render.sourceAlpha = sa.data() + offset;
  render.destinationColor = dc.data() + 4 * offset;
  render.destinationAlpha = da.data() + offset;
  render.mask = c.mask != 0 ? mk.data() + offset : nullptr;
  render.maskColorType = c.mask == 2 ? 1 : 0;
  render.maskThreshold = kMaskThreshold;
  render.blendMode = c.mode;
  render.opacity = c.opacity;
  render.updateAlpha = c.update;
  render.blendRowLoops = rowLoops ? 1 : 0;
  render.width = width;
  render.height = 1;
  render.aligned = offset == 0 && width % 8 == 0 ? 1 : 0;
  render.sourceColorRowBytes = render.destinationColorRowBytes = 4 * width;
  render.sourceAlphaRowBytes = render.destinationAlphaRowBytes = render.maskRowBytes = width;
  render.sourceColorStep = render.destinationColorStep = 4;
  render.Render();
  std::vector<uint8_t> result;
  for (int32_t x = 0; x < width; ++x) {
    const size_t at = static_cast<size_t>(x + offset);
    result.insert(result.end(), {dc[4 * at], dc[4 * at + 1], dc[4 * at + 2], da[at]});
  }
  return result;
}

TEST(QVBlockRenderWorkedValuesTest, EveryModeGivesTheWorkedValuesOverEveryDestinationAlpha) {
  const std::vector<SWorkedCase> cases = RunWorkedValues("", 4, 13);
  ASSERT_FALSE(cases.empty());
  for (const SWorkedCase& worked : cases) {
    const SColourCase c{worked.header[0], worked.header[1], worked.header[2], worked.header[3]};
    std::vector<SWorkedPixel> pixels;
    for (const std::vector<int>& numbers : worked.pixels) pixels.push_back(ToPixel(numbers));
    for (bool rowLoops : {false, true}) {
      for (int32_t offset : {0, 3}) {
        const std::vector<uint8_t> actual = Compose(c, pixels, rowLoops, offset);
        for (size_t x = 0; x < pixels.size(); ++x) {
          const SWorkedPixel& p = pixels[x];
          const std::vector<uint8_t> expected = {p.x[0], p.x[1], p.x[2], p.xA};
          const std::vector<uint8_t> got(actual.begin() + static_cast<std::ptrdiff_t>(4 * x),
                                         actual.begin() + static_cast<std::ptrdiff_t>(4 * x + 4));
          EXPECT_EQ(expected, got) << "mode " << c.mode << " opacity " << c.opacity << " update " << c.update
                                   << " mask " << c.mask << " row loops " << rowLoops << " offset " << offset
                                   << " pixel " << x << " (a " << int{p.a} << ", m " << int{p.m} << ", A "
                                   << int{p.A} << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace Quivane
