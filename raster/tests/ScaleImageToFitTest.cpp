#include <string>
#include <vector>

#include "raster/OffscreenResample.h"
#include "raster/ScaleImageToFit.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class ScaleImageToFitTest : public SwapMemoryTest {};

// An opaque gray image: gray 0 in its left half, 255 in its right half.
QVVOffscreen::Pointer HalvesImage(int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupGrayAlpha(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) PokePixel(*image, x, y, 255, {x < width / 2 ? 0u : 255u});
  return image;
}

std::vector<std::string> RectMask(int32_t width, int32_t height, const SRect& rect) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x)
      row += x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Where the source lands, worked by hand: the side that reaches the box follows the source's
// shape against the box's, sizes truncate, the rectangle is centred.
struct SFitCase {
  const char* name;
  int32_t sourceWidth, sourceHeight, width, height;
  SRect drawn;
};

TEST_F(ScaleImageToFitTest, TheSourceIsDrawnIntoItsCentredFittedRectangleOnly) {
  const SFitCase cases[] = {
      {"wider source reduced", 200, 100, 100, 100, {0, 25, 100, 75}},
      {"taller source enlarged", 50, 100, 100, 100, {25, 0, 75, 100}},
      // Enlarging by the longer side alone would make this 300 x 150, spilling out of the box.
      {"small source in a wide box stays inside", 100, 50, 300, 100, {50, 0, 250, 100}},
      {"square source in a wide box", 400, 400, 100, 50, {25, 0, 75, 50}},
      {"truncated height", 300, 100, 64, 64, {0, 22, 64, 43}},
  };
  for (const SFitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto source = HalvesImage(c.sourceWidth, c.sourceHeight);
    const auto image = ScaleImageToFit(c.width, c.height, 0, source);
    ASSERT_TRUE(image);
    EXPECT_EQ(static_cast<uint32_t>(c.width), image->GetWidth());
    EXPECT_EQ(static_cast<uint32_t>(c.height), image->GetHeight());
    EXPECT_EQ(QVVOffscreen::kGrayAlpha, image->GetPixelFormat());
    PixelProbe probe(*image);
    EXPECT_EQ(RectMask(c.width, c.height, c.drawn), probe.Mask(image->GetBounds()));
    const int32_t y = (c.drawn.top + c.drawn.bottom) / 2;
    EXPECT_EQ(0u, probe.Image(c.drawn.left + 1, y, 0));
    EXPECT_EQ(255u, probe.Image(c.drawn.right - 2, y, 0));
  }
}

TEST_F(ScaleImageToFitTest, TilingShrinksTheRectangleAndRepeatsTheSourceAroundIt) {
  const auto image = ScaleImageToFit(100, 100, kTileHorizontal | kTileVertical, HalvesImage(200, 100));
  ASSERT_TRUE(image);
  PixelProbe probe(*image);
  // Fitted 100 x 50, 80 % of it is 80 x 40 at (10, 30): every pixel is drawn.
  EXPECT_EQ(RectMask(100, 100, {0, 0, 100, 100}), probe.Mask(image->GetBounds()));
  EXPECT_EQ(0u, probe.Image(20, 50, 0));    // source x 25
  EXPECT_EQ(255u, probe.Image(80, 50, 0));  // source x 175
  EXPECT_EQ(255u, probe.Image(5, 50, 0));   // left of the rectangle: source x -12.5, the right half
  EXPECT_EQ(0u, probe.Image(95, 50, 0));    // right of it: source x 212.5, the left half again
}

TEST_F(ScaleImageToFitTest, NoSourceGivesAnEmptyFourChannelImageOfTheBox) {
  const auto image = ScaleImageToFit(40, 30, 0, nullptr);
  ASSERT_TRUE(image);
  EXPECT_EQ(40u, image->GetWidth());
  EXPECT_EQ(30u, image->GetHeight());
  EXPECT_EQ(QVVOffscreen::kFourChannel, image->GetPixelFormat());
  EXPECT_EQ(1, image->GetChannelBytes());
  EXPECT_EQ(RectMask(40, 30, {}), PixelProbe(*image).Mask(image->GetBounds()));
}

}  // namespace
}  // namespace Quivane
