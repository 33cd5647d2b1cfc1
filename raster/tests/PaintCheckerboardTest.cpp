#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "raster/PaintCheckerboard.h"

namespace Quivane {
namespace {

// Records every filled pixel: 'L' light, 'D' dark, '?' anything else; a pixel filled
// twice is a fault.
class RecordingContext {
 public:
  void FillPixel(int32_t x, int32_t y, const QVRGBColor& color, const QVChannel& alpha) {
    const bool light = color.IsEqual(QVRGBColor::From8(255, 255, 255));
    const bool dark = color.IsEqual(QVRGBColor::From8(127, 127, 127));
    EXPECT_TRUE(pixels.emplace(std::make_pair(x, y), light ? 'L' : dark ? 'D' : '?').second) << x << "," << y;
    alphas.push_back(alpha.GetRaw());
  }

  std::vector<std::string> Rows(const SRect& area) const {
    std::vector<std::string> rows;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int32_t x = area.left; x < area.right; ++x) {
        const auto found = pixels.find({x, y});
        row += found == pixels.end() ? '.' : found->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::map<std::pair<int32_t, int32_t>, char> pixels;
  std::vector<uint32_t> alphas;
};

TEST(PaintCheckerboard, TenByTenGivesFourSquaresLightFirst) {
  RecordingContext context;
  PaintCheckerboard(context, SRect{-3, 7, 7, 17}, QVChannel::From8(200));
  const std::vector<std::string> expected(5, "LLLLLDDDDD");
  const std::vector<std::string> lower(5, "DDDDDLLLLL");
  std::vector<std::string> all = expected;
  all.insert(all.end(), lower.begin(), lower.end());
  EXPECT_EQ(all, context.Rows(SRect{-3, 7, 7, 17}));
  EXPECT_EQ(100u, context.pixels.size());
  for (const uint32_t alpha : context.alphas) EXPECT_EQ(QVChannel::From8(200).GetRaw(), alpha);
}

TEST(PaintCheckerboard, NarrowTallRectangle) {
  RecordingContext context;
  PaintCheckerboard(context, SRect{0, 0, 4, 12}, QVChannel::From8(255));
  const std::vector<std::string> expected = {"LLLL", "LLLL", "LLLL", "LLLL", "LLLL", "DDDD",
                                             "DDDD", "DDDD", "DDDD", "DDDD", "LLLL", "LLLL"};
  EXPECT_EQ(expected, context.Rows(SRect{0, 0, 4, 12}));
}

TEST(PaintCheckerboard, EmptyRectanglesPaintNothing) {
  RecordingContext context;
  PaintCheckerboard(context, SRect{5, 0, 5, 10}, QVChannel::From8(255));
  PaintCheckerboard(context, SRect{0, 5, 10, 4}, QVChannel::From8(255));
  PaintCheckerboard(context, SRect{9, 0, 2, 10}, QVChannel::From8(255));
  EXPECT_TRUE(context.pixels.empty());
}

}  // namespace
}  // namespace Quivane
