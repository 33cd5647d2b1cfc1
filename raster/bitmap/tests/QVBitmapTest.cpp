#include <gtest/gtest.h>

#include <cstring>

#include "foundation/QVData.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {
namespace {

std::vector<uint8_t> Bytes(const QVBitmap& bitmap) {
  return std::vector<uint8_t>(bitmap.GetPixels(),
                              bitmap.GetPixels() + bitmap.GetRowBytes() * bitmap.GetHeight());
}

TEST(QVBitmapTest, LayoutOfTheInitialisers) {
  QVBitmap rgba;
  ASSERT_TRUE(rgba.InitRGBA32(3, 2));
  EXPECT_EQ(rgba.GetRowBytes(), 12);
  EXPECT_EQ(rgba.GetBytesPerPixel(), 4);
  EXPECT_EQ(rgba.GetChannelCount(), 4);
  EXPECT_TRUE(rgba.IsBGRA32());
  EXPECT_FALSE(rgba.GetPalette());

  QVBitmap rgb;
  ASSERT_TRUE(rgb.Init(3, 2, 1, 0x20));
  EXPECT_EQ(rgb.GetBitsPerPixel(), 24);
  EXPECT_EQ(rgb.GetRowBytes(), 12);

  QVBitmap deep;
  ASSERT_TRUE(deep.Init(5, 1, 2, 0x21));
  EXPECT_EQ(deep.GetBitsPerPixel(), 64);
  EXPECT_EQ(deep.GetRowBytes(), 40);

  QVBitmap mask;
  ASSERT_TRUE(mask.InitIndexed8(5, 2));
  EXPECT_EQ(mask.GetRowBytes(), 8);
  EXPECT_TRUE(mask.IsMask8());
  ASSERT_TRUE(mask.GetPalette());
  ASSERT_EQ(mask.GetPalette()->GetSize(), 4);
  EXPECT_EQ(std::vector<uint8_t>(mask.GetPalette()->GetBuffer(), mask.GetPalette()->GetBuffer() + 4),
            (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(QVBitmapTest, GreyPaletteRunsFromWhiteTowardBlack) {
  QVBitmap grey;
  ASSERT_TRUE(grey.Init(2, 2, 1, 0x11));
  ASSERT_EQ(grey.GetPalette()->GetSize(), 8 * 4);
  const uint8_t* entries = grey.GetPalette()->GetBuffer();
  EXPECT_EQ(entries[0], 255);
  EXPECT_EQ(entries[3], 0);
  // Entry i is 255 - 255 * i / 8 mixed: the last is 255 / 8 short of black plus rounding.
  const int32_t d = 255 * 7 / 8;
  EXPECT_EQ(entries[7 * 4], (255 * (255 - d)) / 255);
}

TEST(QVBitmapTest, AllocateKeepsAStoreOfTheSameSize) {
  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.InitRGBA32(4, 4));
  uint8_t* first = bitmap.GetPixels();
  EXPECT_TRUE(bitmap.Allocate(4, 4));
  EXPECT_EQ(bitmap.GetPixels(), first);
  EXPECT_TRUE(bitmap.Allocate(8, 2));
  EXPECT_EQ(bitmap.GetRowBytes(), 32);
  EXPECT_FALSE(bitmap.Allocate(-1, 2));
  EXPECT_EQ(bitmap.GetWidth(), 8);
  EXPECT_FALSE(bitmap.Allocate(1 << 20, 1 << 20));
  EXPECT_EQ(bitmap.GetHeight(), 2);
}

TEST(QVBitmapTest, PixelAddressesAndTheirLimits) {
  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.InitRGBA32(3, 2));
  EXPECT_EQ(bitmap.GetPixelAddress(2, 1), bitmap.GetPixels() + 12 + 8);
  EXPECT_EQ(bitmap.GetPixelAddress(3, 0), nullptr);
  EXPECT_EQ(bitmap.GetPixelAddress(0, -1), nullptr);
  EXPECT_EQ(QVBitmap().GetPixelAddress(0, 0), nullptr);
}

TEST(QVBitmapTest, FormatAgreementWithAnOffscreen) {
  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.InitRGBA32(1, 1));
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(4, 4, 1);
  EXPECT_TRUE(bitmap.IsFormatOf(*offscreen));
  offscreen->SetupFourChannel(4, 4, 2);
  EXPECT_FALSE(bitmap.IsFormatOf(*offscreen));
}

TEST(QVBitmapTest, FillRectWritesBGRAOrMaskAlphaOnly) {
  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.InitRGBA32(4, 2));
  std::memset(bitmap.GetPixels(), 7, 32);
  EXPECT_TRUE(bitmap.FillRect({1, 0, 9, 1}, QVRGBColor::From8(10, 20, 30), std::nullopt));
  EXPECT_EQ(std::vector<uint8_t>(bitmap.GetPixelAddress(0, 0), bitmap.GetPixelAddress(0, 0) + 8),
            (std::vector<uint8_t>{7, 7, 7, 7, 30, 20, 10, 255}));
  EXPECT_EQ(*bitmap.GetPixelAddress(3, 1), 7);

  const auto before = Bytes(bitmap);
  EXPECT_TRUE(bitmap.FillRect({0, 0, 4, 2}, QVRGBColor::From8(1, 2, 3), QVChannel::From8(0)));
  EXPECT_EQ(Bytes(bitmap), before);
  EXPECT_TRUE(bitmap.FillRect({10, 10, 20, 20}, QVRGBColor::From8(1, 2, 3), std::nullopt));
  EXPECT_EQ(Bytes(bitmap), before);

  QVBitmap grey;
  ASSERT_TRUE(grey.Init(2, 2, 1, 0x11));
  std::memset(grey.GetPixels(), 9, grey.GetRowBytes() * 2);
  const auto greyBefore = Bytes(grey);
  EXPECT_TRUE(grey.FillRect({0, 0, 2, 2}, QVRGBColor::From8(1, 2, 3), std::nullopt));
  EXPECT_EQ(Bytes(grey), greyBefore);

  QVBitmap mask;
  ASSERT_TRUE(mask.InitIndexed8(3, 1));
  std::memset(mask.GetPixels(), 0, 4);
  EXPECT_TRUE(mask.FillRect({1, 0, 3, 1}, QVRGBColor::From8(1, 2, 3), QVChannel::From8(128)));
  EXPECT_EQ(Bytes(mask), (std::vector<uint8_t>{0, 128, 128, 0}));
}

TEST(QVBitmapTest, ClearRectZeroesOnlyTheInsidePart) {
  QVBitmap mask;
  ASSERT_TRUE(mask.InitIndexed8(37, 3));
  std::memset(mask.GetPixels(), 0xFF, mask.GetRowBytes() * 3);
  EXPECT_TRUE(mask.ClearRect({3, 1, 100, 2}));
  for (int32_t x = 0; x < 37; ++x) {
    EXPECT_EQ(*mask.GetPixelAddress(x, 0), 0xFF);
    EXPECT_EQ(*mask.GetPixelAddress(x, 1), x < 3 ? 0xFF : 0);
  }
}

TEST(QVBitmapTest, CopyRectCopiesTheOverlapAndRefusesOtherFormats) {
  QVBitmap source;
  QVBitmap target;
  ASSERT_TRUE(source.InitIndexed8(4, 4));
  ASSERT_TRUE(target.InitIndexed8(4, 4));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) *source.GetPixelAddress(x, y) = static_cast<uint8_t>(10 * y + x);
  }
  std::memset(target.GetPixels(), 0, 16);
  EXPECT_TRUE(target.CopyRect(-1, 2, 4, 4, source, 0, 0));
  // Column 0 of the target gets source column 1; rows 2 and 3 get source rows 0 and 1.
  EXPECT_EQ(*target.GetPixelAddress(0, 2), 1);
  EXPECT_EQ(*target.GetPixelAddress(2, 3), 13);
  EXPECT_EQ(*target.GetPixelAddress(3, 3), 0);
  EXPECT_EQ(*target.GetPixelAddress(0, 1), 0);

  QVBitmap other;
  ASSERT_TRUE(other.InitRGBA32(4, 4));
  const auto before = Bytes(target);
  EXPECT_FALSE(target.CopyRect(0, 0, 4, 4, other, 0, 0));
  EXPECT_EQ(Bytes(target), before);
}

}  // namespace
}  // namespace Quivane
