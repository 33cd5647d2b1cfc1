#include <gtest/gtest.h>

#include <cstdint>

#include "raster/mipmap/FitOffscreenFromMipmap.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class FitOffscreenFromMipmapTest : public SwapMemoryTest {
 protected:
  static QVVOffscreen::Pointer Gray(uint32_t width, uint32_t height, int32_t code) {
    QVVOffscreen::Pointer image = QVVOffscreen::CreateShared();
    image->Create(width, height, 1, code);
    return image;
  }
};

TEST_F(FitOffscreenFromMipmapTest, TheLevelMatchingTheScaleIsDrawn) {
  const QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(Gray(8, 4, 0x11));
  mipmap->AllocateLevels(0, 0, 1);
  // Only level 1 holds pixels: drawing them proves it was the level chosen.
  QVVOffscreen& level = *mipmap->GetLevelOffscreen(1);
  for (int32_t x = 0; x < 4; ++x) PokePixel(level, x, 1, 255, {static_cast<uint32_t>(10 * (x + 1))});
  // Fitted into 4 x 4: a scale of 0.5, target 4 x 2, the level copied as it is.
  const QVVOffscreen::Pointer gray = Gray(1, 1, 0x11);
  ASSERT_EQ(1, FitOffscreenFromMipmap(gray, *mipmap, 4, 4));
  EXPECT_EQ(gray->GetWidth(), 4u);
  EXPECT_EQ(gray->GetHeight(), 2u);
  const PixelProbe probe(*gray);
  for (int32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(probe.Alpha(x, 1), 255u);
    EXPECT_EQ(probe.Image(x, 1, 0), 10u * (x + 1));
  }
  // A colour destination keeps its format: the gray is converted on the way.
  const QVVOffscreen::Pointer colour = Gray(4, 2, 0x21);
  ASSERT_EQ(1, FitOffscreenFromMipmap(colour, *mipmap, 4, 100));
  EXPECT_EQ(colour->GetPixelFormat(), 0x21);
  EXPECT_EQ(PixelProbe(*colour).Image(2, 1, 0), 30u);
  EXPECT_EQ(PixelProbe(*colour).Image(2, 1, 2), 30u);
}

TEST_F(FitOffscreenFromMipmapTest, AnEmptyMipmapDrawsNothing) {
  const QVVOffscreen::Pointer gray = Gray(3, 3, 0x11);
  EXPECT_EQ(0, FitOffscreenFromMipmap(gray, *QVMipmap::Create(nullptr), 4, 4));
  EXPECT_EQ(gray->GetWidth(), 3u);
}

}  // namespace
}  // namespace Quivane
